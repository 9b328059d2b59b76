/*
 * Defines the application-name IDs and, as the unit's statics are initialized, stores the registry
 * index of the maker's name.
 */
#include "support/appNameConst.h"

#include "support/RegNameG.h"

int CompanyNameID = -1;
int ProductNameID = -1;
int LegacyProductNameID = -1;
int OtherAppNameIDs[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};

namespace {
[[maybe_unused]] const bool kNamesSet = (CompanyNameID = GlobalNameRegistry().RegisterName("Brenk"), true);
}  // namespace
