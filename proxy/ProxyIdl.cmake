# Writes the IDL from which the proxy and stub code of a type library's
# interfaces is generated: the library's declarations at the top level (the IDL
# compiler makes proxies only for interfaces outside a library block), without
# the classes, and with the interfaces named in LOCAL_IIDS marked local (no
# proxy, because their records cannot be carried between apartments).
#   cmake -DIDL=in.idl -DOUTPUT=out.idl "-DLOCAL_IIDS=iid;iid" -P ProxyIdl.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${IDL} text)

string(REGEX MATCHALL "import \"[^\"]+\"" imports "${text}")
string(FIND "${text}" "importlib(\"stdole2.tlb\");" from)
string(FIND "${text}" "};" to REVERSE)
if(from EQUAL -1 OR to EQUAL -1)
  message(FATAL_ERROR "${IDL}: no library block with importlib(\"stdole2.tlb\")")
endif()
string(LENGTH "importlib(\"stdole2.tlb\");" skip)
math(EXPR from "${from} + ${skip}")
math(EXPR length "${to} - ${from}")
string(SUBSTRING "${text}" ${from} ${length} body)

# Every class entry goes with its attribute block: "  [uuid(...)...]\n  coclass Name\n  {...};".
while(TRUE)
  string(FIND "${body}" "\n  coclass " at)
  if(at EQUAL -1)
    break()
  endif()
  string(SUBSTRING "${body}" 0 ${at} before)
  string(FIND "${before}" "\n  [" start REVERSE)
  string(SUBSTRING "${body}" ${at} -1 rest)
  string(FIND "${rest}" "};" end)
  if(start EQUAL -1 OR end EQUAL -1)
    message(FATAL_ERROR "${IDL}: a class entry without its attributes or its end")
  endif()
  math(EXPR end "${at} + ${end} + 2")
  string(SUBSTRING "${body}" 0 ${start} head)
  string(SUBSTRING "${body}" ${end} -1 tail)
  set(body "${head}${tail}")
endwhile()

foreach(iid IN LISTS LOCAL_IIDS)
  string(FIND "${body}" "[object, uuid(${iid})" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${IDL}: no interface with the identity ${iid}")
  endif()
  string(REPLACE "[object, uuid(${iid})" "[local, object, uuid(${iid})" body "${body}")
endforeach()

list(JOIN imports ";\n" imports)
get_filename_component(source ${IDL} NAME)
file(WRITE ${OUTPUT}.new "// Generated from ${source} for the proxy and stub code; do not edit.\n${imports};\n${body}\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
