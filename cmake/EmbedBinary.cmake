# cmake -DINPUT=file.bin -DOUTPUT=file.h -DSYMBOL=name -P EmbedBinary.cmake
# Writes the bytes of INPUT as a constexpr array named SYMBOL.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n  " bytes "${bytes}")
file(WRITE ${OUTPUT} "// Made by the build from ${INPUT}.\n#pragma once\n#include <cstdint>\ninline constexpr uint8_t ${SYMBOL}[] = {\n  ${bytes}\n};\n")
