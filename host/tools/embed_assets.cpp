// Build-time embedder: compresses every document of the interface build output with Brotli
// (22-bit window), computes the script-hash token and writes a C++ source that defines the
// static asset table.
//
//   kestrix-embed <dist dir> <output .cpp> <service origin>
//
// The interface build leaves the origin it was built for in <dist dir>/.kestrix-api-origin. An
// interface built for another origin would call a service the host's policy blocks, so the
// embedder stops rather than embed it. The stamp itself is not a document.
#include "kestrix/perfect_hash_builder.hpp"

#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace kestrix;

namespace {

constexpr const char* origin_stamp = ".kestrix-api-origin";

struct Document {
    std::string key;
    std::string compressed;
};

[[noreturn]] void fail(const std::string& message) {
    std::cerr << "kestrix-embed: " << message << '\n';
    std::exit(1);
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string compress(const std::string& data, const fs::path& path) {
    BrotliEncoderState* enc = BrotliEncoderCreateInstance(nullptr, nullptr, nullptr);
    if (!enc) fail("out of memory");
    BrotliEncoderSetParameter(enc, BROTLI_PARAM_QUALITY, BROTLI_MAX_QUALITY);
    BrotliEncoderSetParameter(enc, BROTLI_PARAM_LGWIN, 22);
    std::string out(BrotliEncoderMaxCompressedSize(data.size()) + 64, '\0');
    std::size_t available_in = data.size();
    const auto* next_in = reinterpret_cast<const std::uint8_t*>(data.data());
    std::size_t available_out = out.size();
    auto* next_out = reinterpret_cast<std::uint8_t*>(out.data());
    const bool ok = BrotliEncoderCompressStream(enc, BROTLI_OPERATION_FINISH, &available_in, &next_in,
                                                &available_out, &next_out, nullptr) &&
                    BrotliEncoderIsFinished(enc);
    BrotliEncoderDestroyInstance(enc);
    if (!ok) fail("cannot compress " + path.string());
    out.resize(out.size() - available_out);
    return out;
}

// "'sha256-<Base64 of the SHA-256 digest>'", 53 characters.
std::string script_hash_token(const std::string& script) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(script.data(), script.size(), digest, &length, EVP_sha256(), nullptr)) fail("SHA-256 failed");
    std::string base64(4 * ((length + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), digest, static_cast<int>(length));
    base64.resize(static_cast<std::size_t>(written));
    return "'sha256-" + base64 + "'";
}

// A C++ string literal: printable ASCII as is, everything else as three-digit octal escapes,
// which cannot run into the next character the way hex escapes can.
std::string literal(const std::string& bytes) {
    std::string out = "\"";
    std::size_t line = 0;
    for (unsigned char c : bytes) {
        if (line >= 100) {
            out += "\"\n    \"";
            line = 0;
        }
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
            out += static_cast<char>(c);
            line += 1;
        } else {
            char esc[5];
            std::snprintf(esc, sizeof esc, "\\%03o", c);
            out += esc;
            line += 4;
        }
    }
    return out + "\"";
}

std::vector<Document> collect(const fs::path& dist) {
    std::vector<Document> docs;
    for (const auto& entry : fs::recursive_directory_iterator(dist)) {
        if (!entry.is_regular_file()) continue;
        const std::string rel = fs::relative(entry.path(), dist).generic_string();
        if (rel == origin_stamp) continue;
        docs.push_back({"/" + rel, compress(read_file(entry.path()), entry.path())});
    }
    std::sort(docs.begin(), docs.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return docs;
}

PerfectHashPlan plan_for(const std::vector<std::string>& keys) {
    auto plan = plan_perfect_hash(keys);
    if (!plan) fail("no perfect hash found for the document keys");
    return *std::move(plan);
}

void write_map(std::ostream& out, const std::string& name, const PerfectHashPlan& plan,
               const std::vector<std::string>& keys, const std::vector<std::string>& values,
               const std::string& value_type) {
    std::vector<std::size_t> key_at_slot(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) key_at_slot[plan.slot_of_key[i]] = i;
    out << "constexpr Displacement " << name << "_displacements[] = {";
    for (const auto& d : plan.displacements) out << "{" << d.d1 << "u, " << d.d2 << "u}, ";
    out << "};\n";
    out << "constexpr PerfectHashEntry<" << value_type << "> " << name << "_entries[] = {\n";
    for (std::size_t i : key_at_slot) out << "    {" << literal(keys[i]) << "sv, " << values[i] << "},\n";
    out << "};\n\n";
}

} // namespace

void require_built_for(const fs::path& dist, const std::string& origin) {
    const fs::path stamp = dist / origin_stamp;
    const std::string rebuild = ": build the interface again with KESTRIX_API_ORIGIN=" + origin + " (scripts/build)";
    if (!fs::is_regular_file(stamp)) fail(dist.string() + " does not say which service origin it was built for" + rebuild);
    std::string built_for = read_file(stamp);
    while (!built_for.empty() && (built_for.back() == '\n' || built_for.back() == '\r')) built_for.pop_back();
    if (built_for != origin)
        fail(dist.string() + " was built for the service origin " + built_for + ", not " + origin + rebuild);
}

int main(int argc, char** argv) {
    if (argc != 4) fail("usage: kestrix-embed <dist dir> <output .cpp> <service origin>");
    const fs::path dist = argv[1];
    const fs::path output = argv[2];
    if (!fs::is_regular_file(dist / "index.html"))
        fail(dist.string() + " has no index.html: build the interface first (npm run build in ui/)");
    require_built_for(dist, argv[3]);

    const auto docs = collect(dist);
    std::vector<std::string> keys, values, html_keys, html_values;
    std::ostringstream out;
    out << "// Generated by kestrix-embed from " << dist.generic_string() << ". Do not edit.\n"
        << "#include \"kestrix/asset_table.hpp\"\n\n#include <string_view>\n\n"
        << "namespace kestrix {\nnamespace {\n\nusing namespace std::string_view_literals;\n\n";
    for (std::size_t i = 0; i < docs.size(); ++i) {
        out << "// " << docs[i].key << "\nconstexpr std::string_view document_" << i << " =\n    "
            << literal(docs[i].compressed) << "sv;\n\n";
        keys.push_back(docs[i].key);
        values.push_back("document_" + std::to_string(i));
        if (docs[i].key.ends_with(".html")) {
            html_keys.push_back(docs[i].key);
            html_values.push_back("{}");
        }
    }
    // The shell injects no script of its own into the page, so the one token it lists covers
    // only the empty script: the header keeps its form without allowing any code.
    out << "constexpr std::string_view global_hashes[] = {" << literal(script_hash_token("")) << "sv};\n\n";
    const auto doc_plan = plan_for(keys);
    write_map(out, "documents", doc_plan, keys, values, "std::string_view");
    const auto html_plan = plan_for(html_keys);
    write_map(out, "script_hashes", html_plan, html_keys, html_values, "std::span<const std::string_view>");
    out << "constinit const AssetTable table{\n"
        << "    {" << doc_plan.seed << "ULL, documents_displacements, documents_entries},\n"
        << "    global_hashes,\n"
        << "    {" << html_plan.seed << "ULL, script_hashes_displacements, script_hashes_entries},\n"
        << "};\n\n} // namespace\n\n"
        << "const AssetTable& embedded_asset_table() noexcept { return table; }\n\n} // namespace kestrix\n";

    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    if (!(file << out.str())) fail("cannot write " + output.string());
    return 0;
}
