// Zelvo3: "/s" runs the saver, "/c" opens its options dialog.
#include "engine/Module1.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    return 0;
}
