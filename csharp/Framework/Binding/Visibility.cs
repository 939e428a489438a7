// The binding tests compile a fixture table of their own against the
// binding assembly's support classes.
[assembly: System.Runtime.CompilerServices.InternalsVisibleTo("BindingTests")]
