// Takes the screenshots of the four windows, filled as a user would fill them.
int main() { return 0; }
