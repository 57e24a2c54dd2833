#ifndef APPLICATIONVERSION_H
#define APPLICATIONVERSION_H

// The version of this application, as the screens, the other controller and the cloud
// see it.
inline constexpr char kApplicationVersion[] = "KIVO-2625";

#endif // APPLICATIONVERSION_H
