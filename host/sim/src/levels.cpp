// Toolkit levels: which functions came with the newer level, and which of
// them a plug-in file calls, read from its dynamic symbol table before it is
// loaded (a host of the older release can't bind them).
#include "sim/levels.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "sim/session.h"

namespace sim {

namespace {
// Functions of level 509 whose older forms (level 503) keep their own names.
const std::map<std::string, int>& newer_functions() {
    static const std::map<std::string, int> table = {
        {"ProAsmcompconstraintAsmreferenceSet", 509},
        {"ProAsmcompconstraintCompreferenceSet", 509},
        {"ProAssemblySimprepMdlnameRetrieve", 509},
        {"ProConfigoptArrayGet", 509},
        {"ProConfigoptionGet", 509},
        {"ProFileMdlnameOpen", 509},
        {"ProFileMdlnameParse", 509},
        {"ProFileMdlnameSave", 509},
        {"ProMdlExtensionGet", 509},
        {"ProMdlFiletypeLoad", 509},
        {"ProMdlMdlnameGet", 509},
        {"ProMdlnameBackup", 509},
        {"ProMdlnameCopy", 509},
        {"ProMdlnameInit", 509},
        {"ProMdlnameRename", 509},
        {"ProMdlnameRetrieve", 509},
        {"ProObjectwindowMdlnameCreate", 509},
        {"ProOutputFileMdlnameWrite", 509},
        {"ProParameterValueWithUnitsGet", 509},
        {"ProParameterValueWithUnitsSet", 509},
        {"ProParameterWithUnitsCreate", 509},
        {"ProSolidMdlnameCreate", 509},
        {"ProSurfaceSideAppearancepropsGet", 509},
        {"ProSurfaceSideAppearancepropsSet", 509},
    };
    return table;
}

template <class T>
bool read_at(const std::string& bytes, size_t offset, T* out) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
    std::memcpy(out, bytes.data() + offset, sizeof(T));
    return true;
}
}  // namespace

bool is_known_toolkit_level(int level) { return level == 503 || level == 509; }

int toolkit_function_level(const std::string& name) {
    auto it = newer_functions().find(name);
    return it == newer_functions().end() ? 0 : it->second;
}

std::vector<std::string> undefined_symbols(const std::string& path) {
    std::vector<std::string> out;
    // Only a file is read: anything else (a folder, a missing path) is left
    // to the loader, which says why it cannot load it.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return out;
    std::ifstream in(path, std::ios::binary);
    if (!in) return out;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Elf64_Ehdr eh;
    if (!read_at(bytes, 0, &eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_shentsize != sizeof(Elf64_Shdr))
        return out;
    auto section = [&](size_t i, Elf64_Shdr* sh) { return read_at(bytes, eh.e_shoff + i * sizeof(Elf64_Shdr), sh); };
    for (size_t i = 0; i < eh.e_shnum; ++i) {
        Elf64_Shdr sym;
        if (!section(i, &sym) || sym.sh_type != SHT_DYNSYM || sym.sh_entsize != sizeof(Elf64_Sym)) continue;
        Elf64_Shdr str;
        if (!section(sym.sh_link, &str) || str.sh_offset > bytes.size() || bytes.size() - str.sh_offset < str.sh_size)
            return out;
        for (size_t k = 1; k < sym.sh_size / sizeof(Elf64_Sym); ++k) {
            Elf64_Sym s;
            if (!read_at(bytes, sym.sh_offset + k * sizeof(Elf64_Sym), &s)) break;
            if (s.st_shndx != SHN_UNDEF || s.st_name == 0 || s.st_name >= str.sh_size) continue;
            const char* name = bytes.data() + str.sh_offset + s.st_name;
            out.emplace_back(name, strnlen(name, str.sh_size - s.st_name));
        }
        break;
    }
    return out;
}

std::vector<std::string> functions_missing_at(const std::string& path, int level) {
    std::vector<std::string> out;
    for (auto& name : undefined_symbols(path))
        if (toolkit_function_level(name) > level) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace sim
