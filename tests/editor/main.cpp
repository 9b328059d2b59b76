// Entry of the editor tests: a widget application on the offscreen platform,
// the picture library started, and a private "beside the program" folder.
#include "common/WidgetTestMain.h"
#include "model/proc_openIL.h"

int main(int argc, char** argv)
{
    return RunWidgetTests(argc, argv, [] { InitOpenIL(); });
}
