// Generator of large assemblies for benchmarks and scale tests: writes model
// files (docs/model-files.md) into a folder.
//
// N components in all, M distinct models (the top assembly included) and
// depth D (the deepest component sits D levels below the top). Every
// sub-assembly is used once, so a full visit meets exactly N components;
// parts are shared, used in turn.
#pragma once

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace asmgen {

struct Summary {
    std::string top;          // file name of the top assembly, "gen.asm.1"
    int components = 0;       // component features written, all levels
    int assemblies = 0;       // the top included
    int parts = 0;
};

inline std::string Numbered(const std::string& prefix, char kind, int i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s_%c%05d", prefix.c_str(), kind, i);
    return buf;
}

inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Throws std::invalid_argument for counts that cannot be met.
inline Summary Generate(const std::string& dir, int n, int m, int d, const std::string& prefix = "gen") {
    if (d < 1 || m < d + 1 || n < 2 * d) throw std::invalid_argument("need depth >= 1, models > depth, components >= 2 * depth");
    int assemblies = std::max(d, m / 20);
    if (assemblies >= m) assemblies = m - 1;
    int parts = m - assemblies;
    if (n < (assemblies - 1) + assemblies) assemblies = std::max(d, (n + 1) / 2);
    if (d == 1) assemblies = 1;
    parts = m - assemblies;
    if (parts < 1) throw std::invalid_argument("too few models for that depth");

    // Levels: the top at 0, then one sub-assembly per level down to d - 1,
    // the rest spread over the levels in turn.
    std::vector<int> level(assemblies, 0);
    for (int a = 1; a < assemblies; ++a) level[a] = a <= d - 1 ? a : 1 + (a - d) % std::max(1, d - 1);
    std::vector<std::vector<int>> at_level(d);
    for (int a = 0; a < assemblies; ++a) at_level[level[a]].push_back(a);
    std::vector<std::vector<int>> sub(assemblies);
    std::vector<int> turn(d, 0);
    for (int a = 1; a < assemblies; ++a) {
        auto& parents = at_level[level[a] - 1];
        sub[parents[turn[level[a] - 1]++ % parents.size()]].push_back(a);
    }
    // Part components over every assembly in turn.
    int part_components = n - (assemblies - 1);
    std::vector<std::vector<int>> part_of(assemblies);
    for (int k = 0; k < part_components; ++k) part_of[k % assemblies].push_back(k % parts);

    auto asm_name = [&](int a) { return a == 0 ? prefix : Numbered(prefix, 'a', a); };
    Summary s;
    s.top = prefix + ".asm.1";
    s.assemblies = assemblies;
    s.parts = parts;
    for (int a = 0; a < assemblies; ++a) {
        std::string t = "{\n  \"parameters\": [\n    {\"name\":\"DESCRIPTION\",\"type\":\"string\",\"value\":\"generated\"}\n  ],\n";
        t += "  \"features\": [\n";
        t += "    {\"id\":1,\"type\":\"datum-plane\",\"name\":\"ASM_RIGHT\"},\n";
        t += "    {\"id\":2,\"type\":\"datum-plane\",\"name\":\"ASM_TOP\"},\n";
        t += "    {\"id\":3,\"type\":\"datum-plane\",\"name\":\"ASM_FRONT\"},\n";
        t += "    {\"id\":4,\"type\":\"csys\",\"name\":\"ASM_DEF_CSYS\"}";
        int id = 10;
        int x = 0;
        for (int b : sub[a]) {
            t += ",\n    {\"id\":" + std::to_string(id++) + ",\"type\":\"component\",\"model\":\"" + asm_name(b) +
                 ".asm\",\"placement\":[" + std::to_string(x++ * 10) + ",0,0]}";
            ++s.components;
        }
        for (int p : part_of[a]) {
            t += ",\n    {\"id\":" + std::to_string(id++) + ",\"type\":\"component\",\"model\":\"" +
                 Numbered(prefix, 'p', p) + ".prt\",\"placement\":[" + std::to_string(x++ * 10) + ",0,0]}";
            ++s.components;
        }
        t += "\n  ]\n}\n";
        WriteFile(dir + "/" + asm_name(a) + ".asm.1", t);
    }
    for (int p = 0; p < parts; ++p) {
        std::string t = "{\n  \"parameters\": [\n    {\"name\":\"MASS\",\"type\":\"real\",\"value\":" +
                        std::to_string(1 + p % 7) + ".5}\n  ],\n";
        t += "  \"features\": [\n    {\"id\":1,\"type\":\"csys\",\"name\":\"PRT_CSYS_DEF\"},\n";
        t += "    {\"id\":2,\"type\":\"protrusion\",\"name\":\"EXTRUDE_1\"}\n  ],\n";
        t += "  \"surfaces\": [\n    {\"id\":21,\"feature\":2,\"min\":[0,0,0],\"max\":[10,10,10]}\n  ]\n}\n";
        WriteFile(dir + "/" + Numbered(prefix, 'p', p) + ".prt.1", t);
    }
    return s;
}

}  // namespace asmgen
