// The IL runtime layer over Mono. No framework file includes a Mono header.
