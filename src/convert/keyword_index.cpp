/*
 * Instantiates the keyword index for the whole program.
 */
#include "convert/keyword_index.h"

namespace javapage {

// The header's extern template leaves the constructor and place() to this definition; without it,
// linking fails.
template class BasicKeywordIndex<ClockSeeds>;

}  // namespace javapage
