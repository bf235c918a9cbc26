// The program's entry point. Start-up and the loops follow in the runtime core.
int main() { return 0; }
