# Turns the interface document into a C++ source at build time, so the binary serves the very
# file that the tests validate against and the linter checks: cmake -DINPUT=… -DOUTPUT=… -P this.
file(READ "${INPUT}" content)
set(delimiter "kestrix_api")
string(FIND "${content}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the raw string's closing sequence )${delimiter}\"")
endif()
file(WRITE "${OUTPUT}.partial"
  "// Generated from service/api/openapi.json at build time; edit that file, not this one.\n"
  "#include \"api/api_document.hpp\"\n\n"
  "namespace kestrix::api {\n\n"
  "std::string_view api_document() {\n"
  "  static constexpr std::string_view text = R\"${delimiter}(${content})${delimiter}\";\n"
  "  return text;\n"
  "}\n\n"
  "}  // namespace kestrix::api\n")
# Only a changed document touches the source, so an unchanged one recompiles nothing.
file(COPY_FILE "${OUTPUT}.partial" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.partial")
