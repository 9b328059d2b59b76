// The application-name IDs: indexes of the program's names in the process-wide
// name registry, -1 for a name that is not set. They are made when the program
// starts; the maker's name is registered first of all names, so it is entry 0.
#pragma once

// The maker's name, "Brenk"; nothing reads it.
extern int CompanyNameID;
// Read by TAppName::ProductName(); -1, so the program file names the product.
extern int ProductNameID;
// The product's former name; -1.
extern int LegacyProductNameID;
// The other names a program of ours may set; all -1 here.
extern int OtherAppNameIDs[9];
