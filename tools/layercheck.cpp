// The layer rule on what the compiler and the linker saw, run by the build after each target of src (the wiring is
// cmake/LayerCheck.cmake). It does not read include lines as text: a line the compiler skips (inside a comment) is
// no fault, and any spelling the compiler follows (behind a block comment, <./board/…>, split by a backslash, built
// by a macro) is one. Two commands:
//   layercheck defines <nm> <library> <list>
//       writes the symbols the static library defines, one a line, and leaves the list untouched when they did not
//       change, so that the checks reading it run again only when a folder's definitions change.
//   layercheck check <settings>
//       checks one target: every header of src its objects opened (read from Ninja's dependency log, which holds
//       the compiler's own lists) and every symbol its library leaves undefined that another folder's library
//       defines (the layer rule), and the length of each of its source files (the file-length rule, told under
//       its own name); writes the stamp named in the settings when all hold.
// The settings file (written by the build) holds "key value" lines: folder, src, deps (the .ninja_deps file),
// build (the folder Ninja's paths are relative to), manifest, nm, stamp, library (a static library only), and as
// many object, source and defines ("<folder> <list>") lines as there are.
// The manifest holds the layer order ("order f1 f2 …", lowest first) and what each folder declares in its
// CMakeLists.txt ("declares <folder> f…"). A folder may reach its own folder and, below it, what it declares and
// what those declare in turn (a header of a declared folder opens the headers it needs).
#include <cxxabi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A source file longer than this says in its opening comment why it stays one file.
constexpr int kLongFile = 1000;

std::string readFile(const std::string& path, bool* ok = nullptr) {
    std::ifstream in(path, std::ios::binary);
    if (ok) *ok = bool(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lexical form of a path: "." and "x/.." removed, as the compiler may spell an include it was given as
// "./board/x.h" or "../board/x.h".
std::string normalPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(path);
    while (std::getline(in, part, '/')) {
        if (part.empty() || part == ".") continue;
        if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out = path.starts_with('/') ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
    return out;
}

// The folder a path under src belongs to: platform/<service>, or its first component.
std::string folderOf(const std::string& relative) {
    auto slash = relative.find('/');
    if (slash == std::string::npos) return "";
    std::string top = relative.substr(0, slash);
    if (top == "platform") {
        auto next = relative.find('/', slash + 1);
        if (next != std::string::npos) return relative.substr(0, next);
    }
    return top;
}

std::string demangled(const std::string& symbol) {
    int status = 0;
    char* name = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status);
    if (status != 0 || !name) return symbol;
    std::string out = name;
    std::free(name);
    return out;
}

struct Layers {
    std::vector<std::string> order;
    std::map<std::string, std::set<std::string>> declared;  // closed over what the declared folders declare

    int rank(const std::string& folder) const {
        std::string top = folder.substr(0, folder.find('/'));
        auto at = std::find(order.begin(), order.end(), top);
        return at == order.end() ? -1 : int(at - order.begin());
    }

    // What keeps `folder` from using `used`, in words; empty when it may.
    std::string refusal(const std::string& folder, const std::string& used) const {
        if (used == folder) return "";
        if (rank(used) < 0) return "src/" + used + " is a folder outside the layer order";
        if (rank(used) > rank(folder)) return "src/" + used + " stands after " + folder + " in the layer order";
        auto reach = declared.find(folder);
        if (reach == declared.end() || !reach->second.count(used))
            return folder + " does not declare " + used + " in its CMakeLists.txt";
        return "";
    }

    static std::string rule(const std::string& why) {
        if (why.find("stands after") != std::string::npos)
            return "a lower folder reaches a higher one only through a hook that the higher one installs";
        if (why.find("outside the layer order") != std::string::npos)
            return "every folder of src stands in the layer order of the root CMakeLists.txt";
        return "a folder uses only the folders its CMakeLists.txt links";
    }
};

bool readLayers(const std::string& path, Layers& layers, std::string& error) {
    bool ok = false;
    std::istringstream in(readFile(path, &ok));
    if (!ok) {
        error = "cannot read the layer manifest " + path;
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, word;
        words >> key;
        if (key == "order") {
            while (words >> word) layers.order.push_back(word);
        } else if (key == "declares") {
            std::string folder;
            words >> folder;
            auto& set = layers.declared[folder];
            while (words >> word) set.insert(word);
        }
    }
    for (bool grown = true; grown;) {
        grown = false;
        for (auto& [folder, reach] : layers.declared) {
            std::set<std::string> more = reach;
            for (const auto& used : reach) {
                auto further = layers.declared.find(used);
                if (further != layers.declared.end()) more.insert(further->second.begin(), further->second.end());
            }
            if (more.size() > reach.size()) {
                reach = std::move(more);
                grown = true;
            }
        }
    }
    return true;
}

// Ninja's dependency log, read without writing it (Ninja keeps it open while it builds and appends to it as each
// compilation ends, before anything that depends on that object starts). Version 4: "# ninjadeps\n", a 32-bit
// version, then records, each a 32-bit size whose top bit marks a dependency record: a path record holds the path
// padded to four bytes and the one's complement of its number; a dependency record holds the output's number, its
// 64-bit time and the numbers of its inputs. A later record of the same output replaces the earlier one. A record
// cut short at the end (one being written) is left out.
bool readDepsLog(const std::string& path, std::vector<std::string>& paths,
                 std::map<std::string, std::vector<int>>& inputs, std::string& error) {
    bool ok = false;
    const std::string data = readFile(path, &ok);
    const std::string signature = "# ninjadeps\n";
    if (!ok || data.size() < signature.size() + 4 || data.compare(0, signature.size(), signature) != 0) {
        error = "cannot read Ninja's dependency log " + path + " (is this a Ninja build?)";
        return false;
    }
    auto word = [&](size_t at) {
        uint32_t value;
        std::memcpy(&value, data.data() + at, 4);
        return value;
    };
    size_t at = signature.size();
    const uint32_t version = word(at);
    at += 4;
    if (version != 4) {
        error = "Ninja's dependency log " + path + " is of version " + std::to_string(version) + ", not 4";
        return false;
    }
    std::map<int, std::vector<int>> byOutput;
    while (at + 4 <= data.size()) {
        const uint32_t head = word(at);
        const bool isDeps = head & 0x80000000u;
        const size_t size = head & 0x7fffffffu;
        if (at + 4 + size > data.size() || size % 4 != 0) break;
        const size_t body = at + 4;
        if (isDeps) {
            if (size < 12) break;
            const int output = int(word(body));
            std::vector<int> list;
            for (size_t i = body + 12; i < body + size; i += 4) list.push_back(int(word(i)));
            byOutput[output] = std::move(list);
        } else {
            if (size < 4) break;
            size_t length = size - 4;
            while (length > 0 && data[body + length - 1] == '\0') --length;
            const uint32_t check = word(body + size - 4);
            if (check != ~uint32_t(paths.size())) break;  // not a record Ninja finished writing
            paths.push_back(data.substr(body, length));
        }
        at = body + size;
    }
    for (auto& [output, list] : byOutput)
        if (output >= 0 && size_t(output) < paths.size()) inputs[paths[size_t(output)]] = std::move(list);
    return true;
}

// Runs nm over a library; each line is "<symbol> <type> …" (POSIX format), prefixed by "<library>[<member>]: "
// when the member is asked for.
bool runNm(const std::string& nm, const std::string& options, const std::string& library,
           std::vector<std::string>& lines, std::string& error) {
    std::string command = "'" + nm + "' " + options + " '" + library + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        error = "cannot run " + nm;
        return false;
    }
    std::string text;
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    const int status = pclose(pipe);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    if (status != 0) {
        error = nm + " could not read " + library + ":\n" + text;
        return false;
    }
    return true;
}

// Strong definitions only: an inline function or a template is defined weakly wherever it is used.
bool strongDefinition(char type) { return type == 'T' || type == 'D' || type == 'B' || type == 'R'; }

int writeDefines(const std::string& nm, const std::string& library, const std::string& list) {
    std::vector<std::string> lines;
    std::string error;
    if (!runNm(nm, "-g -P --defined-only", library, lines, error)) {
        std::fprintf(stderr, "layercheck: %s\n", error.c_str());
        return 1;
    }
    std::set<std::string> symbols;
    for (const auto& line : lines) {
        std::istringstream words(line);
        std::string symbol, type;
        if (words >> symbol >> type && type.size() == 1 && strongDefinition(type[0])) symbols.insert(symbol);
    }
    std::string text;
    for (const auto& symbol : symbols) text += symbol + "\n";
    bool had = false;
    if (readFile(list, &had) == text && had) return 0;
    std::ofstream out(list, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
        std::fprintf(stderr, "layercheck: cannot write %s\n", list.c_str());
        return 1;
    }
    return 0;
}

// The opening comment of a source: its lines of // before the first other line, lower-cased where ASCII, the
// comment marks dropped and the lines joined, so that a reason may run over a line break.
std::string openingComment(const std::string& text) {
    std::istringstream in(text);
    std::string line, comment;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 2, "//") != 0) break;
        size_t words = line.find_first_not_of(" \t", start + 2);
        comment += ' ';
        if (words != std::string::npos) comment.append(line, words, std::string::npos);
    }
    for (auto& c : comment) c = char(std::tolower(static_cast<unsigned char>(c)));
    return comment;
}

int check(const std::string& settingsPath) {
    bool ok = false;
    std::istringstream settings(readFile(settingsPath, &ok));
    if (!ok) {
        std::fprintf(stderr, "layercheck: cannot read %s\n", settingsPath.c_str());
        return 1;
    }
    std::string folder, src, deps, build, manifest, nm, stamp, library;
    std::vector<std::string> objects, sources;
    std::vector<std::pair<std::string, std::string>> defines;
    std::string line;
    while (std::getline(settings, line)) {
        auto space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string key = line.substr(0, space), value = line.substr(space + 1);
        if (key == "folder") folder = value;
        else if (key == "src") src = normalPath(value) + "/";
        else if (key == "deps") deps = value;
        else if (key == "build") build = normalPath(value) + "/";
        else if (key == "manifest") manifest = value;
        else if (key == "nm") nm = value;
        else if (key == "stamp") stamp = value;
        else if (key == "library") library = value;
        else if (key == "object") objects.push_back(value);
        else if (key == "source") sources.push_back(value);
        else if (key == "defines") {
            auto gap = value.find(' ');
            if (gap != std::string::npos) defines.emplace_back(value.substr(0, gap), value.substr(gap + 1));
        }
    }
    std::string error;
    Layers layers;
    if (!readLayers(manifest, layers, error)) {
        std::fprintf(stderr, "layercheck: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::string> faults;
    auto relative = [&](const std::string& path) {  // the path under src, empty when it is not under src
        std::string full = normalPath(path.starts_with('/') ? path : build + path);
        return full.starts_with(src) ? full.substr(src.size()) : std::string();
    };

    // What each object opened.
    std::vector<std::string> paths;
    std::map<std::string, std::vector<int>> inputs;
    if (!readDepsLog(deps, paths, inputs, error)) {
        std::fprintf(stderr, "layercheck: %s\n", error.c_str());
        return 1;
    }
    std::set<std::string> reported;
    for (const auto& object : objects) {
        std::string key = normalPath(object);
        if (key.starts_with(build)) key = key.substr(build.size());
        auto found = inputs.find(key);
        if (found == inputs.end()) {
            faults.push_back(key + ": Ninja's dependency log holds no list of what the compiler read for it");
            continue;
        }
        std::string from;  // the source file compiled, first of its list
        for (int id : found->second) {
            if (id < 0 || size_t(id) >= paths.size()) continue;
            const std::string header = relative(paths[size_t(id)]);
            if (from.empty()) from = header.empty() ? paths[size_t(id)] : "src/" + header;
            if (header.empty()) continue;
            const std::string why = layers.refusal(folder, folderOf(header));
            if (!why.empty() && reported.insert(from + " " + header).second)
                faults.push_back(from + " includes src/" + header + " (" + why + ": " + Layers::rule(why) + ")");
        }
    }

    // What the library calls of other folders.
    if (!library.empty()) {
        std::map<std::string, std::string> owner;  // symbol -> the folder whose library defines it
        for (const auto& [other, list] : defines) {
            std::istringstream in(readFile(list, &ok));
            if (!ok) {
                std::fprintf(stderr, "layercheck: cannot read %s\n", list.c_str());
                return 1;
            }
            std::string symbol;
            while (std::getline(in, symbol))
                if (!symbol.empty()) owner.emplace(symbol, other);
        }
        std::vector<std::string> lines;
        if (!runNm(nm, "-A -g -P --undefined-only", library, lines, error)) {
            std::fprintf(stderr, "layercheck: %s\n", error.c_str());
            return 1;
        }
        std::set<std::string> calls;
        for (const auto& entry : lines) {
            // "<library>[<member>]: <symbol> U"
            auto open = entry.rfind("[", entry.find("]: "));
            auto close = entry.find("]: ");
            if (open == std::string::npos || close == std::string::npos) continue;
            std::istringstream words(entry.substr(close + 3));
            std::string symbol;
            words >> symbol;
            auto defined = owner.find(symbol);
            if (defined == owner.end()) continue;  // a symbol of a library outside the program's folders
            const std::string why = layers.refusal(folder, defined->second);
            if (why.empty()) continue;
            const std::string member = entry.substr(open + 1, close - open - 1);
            if (calls.insert(symbol).second)
                faults.push_back("src/" + folder + " calls " + demangled(symbol) + ", defined in src/" +
                                 defined->second + ", " +
                                 (why.starts_with("src/") ? "which " + why.substr(why.find(' ') + 1) : "but " + why) +
                                 " (" + Layers::rule(why) + "); the call is in " + member);
        }
    }

    // The file-length rule, a rule of its own that the same pass over the sources checks: each source file longer
    // than kLongFile lines says in its opening comment why it stays one file.
    std::vector<std::string> longFiles;
    for (const auto& source : sources) {
        const std::string text = readFile(source, &ok);
        if (!ok) continue;  // a source the build makes itself, not yet made
        const auto lines = std::count(text.begin(), text.end(), '\n');
        if (lines > kLongFile && openingComment(text).find("one file because") == std::string::npos) {
            std::string name = relative(source);
            longFiles.push_back("The file-length rule: src/" + (name.empty() ? source : name) + " has " +
                                std::to_string(lines) + " lines, more than " + std::to_string(kLongFile) +
                                "; split it by what it does or say in its opening comment why it is one file "
                                "(\"one file because …\")");
        }
    }

    if (!faults.empty()) {
        std::string order;
        for (const auto& f : layers.order) order += (order.empty() ? "" : " ") + f;
        std::fprintf(stderr, "The layer check of src/%s: %zu fault(s) (the layer order, lowest first: %s)\n",
                     folder.c_str(), faults.size(), order.c_str());
        for (const auto& fault : faults) std::fprintf(stderr, "  %s\n", fault.c_str());
    }
    for (const auto& fault : longFiles) std::fprintf(stderr, "%s\n", fault.c_str());
    if (!faults.empty() || !longFiles.empty()) return 1;
    std::ofstream out(stamp, std::ios::trunc);
    out << objects.size() << " objects checked\n";
    if (!out.flush()) {
        std::fprintf(stderr, "layercheck: cannot write %s\n", stamp.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "defines") == 0) return writeDefines(argv[2], argv[3], argv[4]);
    if (argc == 3 && std::strcmp(argv[1], "check") == 0) return check(argv[2]);
    std::fprintf(stderr,
                 "usage: layercheck defines <nm> <library> <list>\n"
                 "       layercheck check <settings>\n");
    return 2;
}
