# Script mode: writes a C++ source that holds INPUT as a byte array, returned by SYMBOL(). The
# array's name carries SYMBOL too, so that several embedded files can share a unity batch.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Break the array into lines of 32 bytes so compilers and editors cope with it.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp
"// Generated from ${INPUT}; do not edit.
#include <string_view>
namespace quorvel::data {
namespace {
constexpr unsigned char ${SYMBOL}_bytes[] = {
${bytes}
0x00};
} // namespace
std::string_view ${SYMBOL}() {
  return {reinterpret_cast<const char*>(${SYMBOL}_bytes), ${size}};
}
} // namespace quorvel::data
")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
