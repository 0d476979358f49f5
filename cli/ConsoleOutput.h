// qrt48ctl's standard output and error: UTF-8 text written as whole lines,
// as UTF-16 to a console (which then shows every character whatever its code
// page) and as UTF-8 bytes to a file or pipe.
#pragma once

#include <string_view>

namespace cli {

void WriteOut(std::string_view utf8);
void WriteErr(std::string_view utf8);

}  // namespace cli
