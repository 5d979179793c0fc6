// The translation unit that carries the suites' precompiled header (Precompiled.h); it has no code.
