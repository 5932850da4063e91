# Writes a C++ source that holds the bytes of a text file:
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DNAME=kName -DHEADER=path/Header.h -DNAMESPACE=a::b -P EmbedText.cmake
# gives, in namespace a::b,  const char kNameData[] = {...};  const std::size_t kNameSize = n;
# With -DEMPTY=ON the text is left out (size 0): on Windows a module carries its
# script as a resource instead.
if(EMPTY)
  set(bytes "")
else()
  file(READ "${INPUT}" bytes HEX)
endif()
string(LENGTH "${bytes}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${bytes}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n  " body "${body}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT} by EmbedText.cmake; do not edit.\n"
  "#include \"${HEADER}\"\n\n"
  "namespace ${NAMESPACE} {\n\n"
  "const char ${NAME}Data[] = {\n  ${body}0};\n"
  "const std::size_t ${NAME}Size = ${size};\n\n"
  "}  // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
