// Relation sets of models: the model file's "relations" list of lines. A
// model without the key has no set yet; an empty list is an empty set.
#include <ProArray.h>
#include <ProRelation.h>

#include <cstdlib>
#include <cstring>

#include "sim/host.h"
#include "sim/model.h"
#include "sim/player.h"

namespace {

// Key in the model's extra JSON that holds the relation lines.
const char* const kKey = "relations";

// A null set gives no model; otherwise the model that the set's owner handle resolves to.
sim::Model* owner_of(const ProRelset* set) { return set ? sim::model_of(set->owner) : nullptr; }

// Tells "no set" (key absent) apart from an empty set. An extra value that is not an object counts
// as having no set.
bool has_set(const sim::Model& m) { return m.extra.is_object() && m.extra.contains(kKey); }

// The lines of a set; a value that is no list of texts counts as empty.
std::vector<std::wstring> lines_of(const sim::Model& m) {
    std::vector<std::wstring> lines;
    const sim::Json& list = m.extra[kKey];
    // A value under the key that is not a list yields no lines.
    if (!list.is_array()) return lines;
    // Entries that are not strings are skipped: ["d1=2", 5, "d2=3"] yields two lines.
    for (const auto& line : list)
        if (line.is_string()) lines.push_back(sim::wide(line.get<std::string>()));
    return lines;
}

// Fills the relset from the item's owner, type and id without checking that a set exists; each
// caller decides that. The model is written only on success.
ProError relset_of(ProModelitem* item, ProRelset* relset, sim::Model** model) {
    if (!item || !relset) return PRO_TK_BAD_INPUTS;
    sim::Model* m = sim::model_of(item->owner);
    if (!m) return PRO_TK_BAD_INPUTS;
    relset->owner = item->owner;
    relset->type = item->type;
    relset->id = item->id;
    *model = m;
    return PRO_TK_NO_ERROR;
}

}  // namespace

extern "C" {

// The relset is filled even when the answer is PRO_TK_E_NOT_FOUND.
ProError ProModelitemToRelset(ProModelitem* item, ProRelset* relset) {
    SIM_INJECT("ProModelitemToRelset");
    sim::Model* m = nullptr;
    ProError status = relset_of(item, relset, &m);
    if (status != PRO_TK_NO_ERROR) return status;
    return has_set(*m) ? PRO_TK_NO_ERROR : PRO_TK_E_NOT_FOUND;
}

// A set that exists but is empty still counts as found. An extra value that is not an object is
// replaced by an empty object before the key is added.
ProError ProRelsetCreate(ProModelitem* item, ProRelset* relset) {
    SIM_INJECT("ProRelsetCreate");
    sim::Model* m = nullptr;
    ProError status = relset_of(item, relset, &m);
    if (status != PRO_TK_NO_ERROR) return status;
    if (has_set(*m)) return PRO_TK_E_FOUND;
    if (!m->extra.is_object()) m->extra = sim::Json::object();
    m->extra[kKey] = sim::Json::array();
    m->modified = true;
    return PRO_TK_NO_ERROR;
}

// Answers a ProArray of separately calloc'd wide strings, one per line, in stored order.
// ProWstringproarrayFree frees each string and then the array.
ProError ProRelsetRelationsGet(ProRelset* relset, wchar_t*** lines) {
    SIM_INJECT("ProRelsetRelationsGet");
    sim::Model* m = owner_of(relset);
    if (!m || !lines) return PRO_TK_BAD_INPUTS;
    if (!has_set(*m)) return PRO_TK_E_NOT_FOUND;
    ProArray array = nullptr;
    ProError status = ProArrayAlloc(0, sizeof(wchar_t*), 1, &array);
    if (status != PRO_TK_NO_ERROR) return status;
    for (const std::wstring& line : lines_of(*m)) {
        auto* text = static_cast<wchar_t*>(std::calloc(line.size() + 1, sizeof(wchar_t)));
        std::wmemcpy(text, line.data(), line.size());
        // A line that cannot be added to the array has its copy freed and is left out of the
        // result.
        if (ProArrayObjectAdd(&array, PRO_VALUE_UNUSED, 1, &text) != PRO_TK_NO_ERROR) std::free(text);
    }
    *lines = static_cast<wchar_t**>(array);
    return PRO_TK_NO_ERROR;
}

// Replaces the whole list. A count of 0 with null lines empties the set.
ProError ProRelsetRelationsSet(ProRelset* relset, wchar_t** lines, int count) {
    SIM_INJECT("ProRelsetRelationsSet");
    sim::Model* m = owner_of(relset);
    if (!m || count < 0 || (count > 0 && !lines)) return PRO_TK_BAD_INPUTS;
    if (!has_set(*m)) return PRO_TK_E_NOT_FOUND;
    // A model file may lock its relations ("relations_locked": true).
    if (m->extra.value("relations_locked", false)) return PRO_TK_CANT_MODIFY;
    sim::Json list = sim::Json::array();
    // The new list is stored only after every line has been checked, so a null line returns
    // PRO_TK_BAD_INPUTS and leaves the old list in place.
    for (int i = 0; i < count; ++i) {
        if (!lines[i]) return PRO_TK_BAD_INPUTS;
        list.push_back(sim::utf8(lines[i]));
    }
    m->extra[kKey] = std::move(list);
    m->modified = true;
    return PRO_TK_NO_ERROR;
}

ProError ProWstringproarrayFree(wchar_t** array) {
    SIM_INJECT("ProWstringproarrayFree");
    // Only an array still counted as a live ProArray is accepted; each element is freed before the
    // array itself.
    if (!array || !sim::is_live("ProArray", array)) return PRO_TK_BAD_INPUTS;
    int count = 0;
    ProArraySizeGet(array, &count);
    for (int i = 0; i < count; ++i) std::free(array[i]);
    ProArray handle = array;
    return ProArrayFree(&handle);
}

}  // extern "C"

namespace {

// show relations [NAME.EXT]: the relation set of a model in session (default the current one).
sim::ShowRegistrar show_relations("relations", [](const std::vector<std::string>& a) {
    // The argument is NAME.EXT: "BOLT.PRT" looks up BOLT with the type that type_of_extension
    // gives for PRT.
    if (a.size() > 1) sim::trail_error("show relations takes at most one model, e.g. BOLT.PRT");
    ProMdl h = sim::current_model();
    if (!a.empty()) {
        auto dot = a[0].rfind('.');
        // A name without a dot, or with an unknown extension, gives type 0 and is a trail error.
        int type = dot == std::string::npos ? 0 : sim::type_of_extension(a[0].substr(dot + 1));
        if (!type) sim::trail_error("show relations: '" + a[0] + "' is not NAME.EXT");
        h = sim::find_model(sim::wide(a[0].substr(0, dot)), type);
    }
    sim::Model* m = sim::model_of(h);
    // Also covers having no current model when no argument is given.
    if (!m) {
        sim::say("relations: no such model in session");
        return;
    }
    if (!has_set(*m)) {
        sim::say("relations " + sim::utf8(m->display_name()) + ": none");
        return;
    }
    std::vector<std::wstring> lines = lines_of(*m);
    sim::say("relations " + sim::utf8(m->display_name()) + ": " + std::to_string(lines.size()));
    for (const std::wstring& line : lines) sim::say("relation " + sim::q(line));
});

}  // namespace
