// bx-devserver: the loopback servers of the demo.
int main() { return 0; }
