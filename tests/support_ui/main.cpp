// Entry of the visual kit tests: a widget application on the offscreen
// platform and a private "beside the program" folder.
#include "common/WidgetTestMain.h"

int main(int argc, char** argv)
{
    return RunWidgetTests(argc, argv, [] {});
}
