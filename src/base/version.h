// The program's version. The build defines VN_VERSION, a string literal
// such as "2.6", from the version in CMakeLists.txt's project(); every text
// the program shows it in is made from it.
#pragma once

#ifndef VN_VERSION
#error "VN_VERSION comes from the build (CMakeLists.txt)"
#endif

inline constexpr char kProgramVersion[] = VN_VERSION;
