// The author credit shown after the title and on the first usage page. At
// most 20 characters, so that both lines end by column 80.
#pragma once

inline constexpr char kAuthorCredit[] = "the Vantrel team";
static_assert(sizeof kAuthorCredit - 1 <= 20);
