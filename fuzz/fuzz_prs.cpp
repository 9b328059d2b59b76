// The parameter-set file read, written back and read again.
#include "FuzzCommon.h"

#include "model/typ_ParamSetStorage.h"
#include "support/FileNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = fuzz::FreshFolder("prs");
    const std::string file = fuzz::WriteFile(folder, "vrnk.prs", fuzz::AsText(data, size));
    TParamSetStorage sets;
    // The load's outcome isn't checked; the queries and the save work on whatever it kept.
    sets.LoadFrom(file);
    sets.IsSelected("cost", 1);
    sets.GetDescription("hit_power", 1);
    try {
        // The save overwrites the input file; only if it succeeds does a fresh storage read the
        // written file back.
        sets.SaveTo(file);
    } catch (const EFileError&) {
        return 0;
    }
    TParamSetStorage again;
    again.LoadFrom(file);
    return 0;
}
