// The window figure: the time command driven through the main window, offscreen.
// Waits for the main window; until then it says so and fails.
#include <cstdio>

int main() {
  std::fprintf(stderr, "the main window Form1 is not there yet\n");
  return 3;
}
