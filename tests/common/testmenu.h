#ifndef TESTMENU_H
#define TESTMENU_H

// The small menu the hub tests load: four products (Patty double-width) and a morning day
// part with Patty on bins 6 and 7, for a cabinet of 20 bins or the first 10.
namespace testmenu {

inline const char* const products = "p,0,,0,0,185,175,None,Normal,1,0\n"
                                    "p,1,Fries,600,60,150,140,Solid,Normal,1,0\n"
                                    "p,2,Nuggets,900,60,160,150,Vented,False,1,30\n"
                                    "p,3,Patty,1200,60,170,160,None,Normal,2,0\n";
inline const char* const morningDayPart20 = "1,2,1,2,1,2,3,3,1,1,1,2,1,2,1,2,1,2,1,2";
inline const char* const morningDayPart10 = "1,2,1,2,1,2,3,3,1,1";

// The same products with Hash, a group "Sides" (Fries, Nuggets, Hash; Fries by default),
// and a morning day part with the group on bin 0.
inline const char* const productsWithGroup = "p,0,,0,0,185,175,None,Normal,1,0\n"
                                             "p,1,Fries,600,60,150,140,Solid,Normal,1,0\n"
                                             "p,2,Nuggets,900,60,160,150,Vented,False,1,30\n"
                                             "p,3,Patty,1200,60,170,160,None,Normal,2,0\n"
                                             "p,4,Hash,600,60,150,140,Solid,Normal,1,0\n"
                                             "g,1073741825,Sides,150,1,Solid,0,1,2,4\n";
inline const char* const morningDayPartGroup20 =
    "1073741825,2,1,2,1,2,3,3,1,1,1,2,1,2,1,2,1,2,1,2";

} // namespace testmenu

#endif // TESTMENU_H
