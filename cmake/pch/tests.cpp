// The program that makes the test suites' precompiled header; it does nothing.
int main() { return 0; }
