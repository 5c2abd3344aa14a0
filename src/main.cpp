#include "shell/startup.h"

int main(int argc, char** argv)
{
    // The exit status is 0 whatever the event loop reported.
    velmora_main(argc, argv);
    return 0;
}
