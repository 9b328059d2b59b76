// The list helpers are templates in listsupport.h.
#include "support/listsupport.h"
