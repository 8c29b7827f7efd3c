// Text as Windows text mode writes it.
#pragma once

#include <string>
#include <string_view>

namespace javapage::testing_support {

// Every line feed preceded by a carriage return; every other byte as it is.
std::string crlf(std::string_view text);

}  // namespace javapage::testing_support
