#include <cstdio>

int main() {
    std::puts("lingxi: the application core is not wired yet");
    return 0;
}
