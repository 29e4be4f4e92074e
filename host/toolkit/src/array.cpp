// Toolkit arrays: a header before the elements; the handle is the address of
// the first element, so callers index the array directly.
#include <ProArray.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "sim/host.h"

namespace {
// Header placed in front of the elements in one allocated block: size counts elements in use,
// capacity counts elements the block has room for, obj_size is bytes per element and growth is the
// step added on each growth.
struct ArrayHeader {
    int size;
    int capacity;
    int obj_size;
    int growth;
    // keeps the elements aligned for doubles and pointers
    alignas(16) unsigned char data[1];
};
// Byte distance from the start of the block to the first element. A handle is the block address
// plus this, and header_of subtracts it again.
constexpr size_t kHeader = offsetof(ArrayHeader, data);
// Element storage is capped at 2^30 bytes; both allocation and growth past it return
// PRO_TK_OUT_OF_MEMORY.
constexpr int kMaxBytes = 1 << 30;

// Meaningful only for handles this file gave out; any other pointer lands in unrelated memory.
ArrayHeader* header_of(ProArray a) {
    return reinterpret_cast<ArrayHeader*>(static_cast<unsigned char*>(a) - kHeader);
}
// A handle counts as live from sim::acquire until sim::release. Every call except ProArrayAlloc
// checks this, so a freed or foreign pointer returns PRO_TK_BAD_INPUTS before its header is read.
bool live(ProArray a) { return a && sim::is_live("ProArray", a); }
}  // namespace

extern "C" {

ProError ProArrayAlloc(int n_objs, int obj_size, int reallocation_size, ProArray* p_array) {
    SIM_INJECT("ProArrayAlloc");
    if (!p_array || n_objs < 0 || obj_size <= 0 || reallocation_size <= 0) return PRO_TK_BAD_INPUTS;
    // The product is taken in long long so it cannot wrap as an int: 100000 objects of 20000 bytes
    // is 2e9 and is refused.
    if (static_cast<long long>(n_objs) * obj_size > kMaxBytes) return PRO_TK_OUT_OF_MEMORY;
    // An empty array still gets storage for one element, while its size stays 0.
    int capacity = n_objs > 0 ? n_objs : 1;
    // calloc zeroes the block, so the elements start as zero bytes.
    auto* h = static_cast<ArrayHeader*>(std::calloc(1, kHeader + static_cast<size_t>(capacity) * obj_size));
    if (!h) return PRO_TK_OUT_OF_MEMORY;
    h->size = n_objs;
    h->capacity = capacity;
    h->obj_size = obj_size;
    h->growth = reallocation_size;
    *p_array = h->data;
    // Registering the element address is what lets live() accept the handle.
    sim::acquire("ProArray", *p_array);
    return PRO_TK_NO_ERROR;
}

ProError ProArrayFree(ProArray* p_array) {
    SIM_INJECT("ProArrayFree");
    // A second free of the same handle fails the live check, because the first free released it.
    if (!p_array || !live(*p_array)) return PRO_TK_BAD_INPUTS;
    sim::release("ProArray", *p_array);
    std::free(header_of(*p_array));
    *p_array = nullptr;
    return PRO_TK_NO_ERROR;
}

ProError ProArraySizeGet(ProArray array, int* p_size) {
    SIM_INJECT("ProArraySizeGet");
    if (!p_size || !live(array)) return PRO_TK_BAD_INPUTS;
    *p_size = header_of(array)->size;
    return PRO_TK_NO_ERROR;
}

// Only grows and never shrinks. It may move the block, so it rewrites *p_array, and callers must
// fetch the header again. With capacity 1, growth 5 and needed 20, capacity goes 1, 7, 19, 43.
static ProError grow(ProArray* p_array, int needed) {
    ArrayHeader* h = header_of(*p_array);
    if (needed <= h->capacity) return PRO_TK_NO_ERROR;
    // Growth doubles so appends stay linear whatever step the caller asked for.
    long long cap = h->capacity;
    while (cap < needed) cap = cap * 2 + h->growth;
    if (cap * h->obj_size > kMaxBytes) return PRO_TK_OUT_OF_MEMORY;
    auto* n = static_cast<ArrayHeader*>(std::realloc(h, kHeader + static_cast<size_t>(cap) * h->obj_size));
    if (!n) return PRO_TK_OUT_OF_MEMORY;
    // realloc keeps size, obj_size and growth; only capacity changes, and the bytes past the old
    // capacity are left as they are.
    n->capacity = static_cast<int>(cap);
    // The registration is keyed by address, so it moves with the block: the old handle is released
    // and the new one acquired.
    sim::release("ProArray", *p_array);
    *p_array = n->data;
    sim::acquire("ProArray", *p_array);
    return PRO_TK_NO_ERROR;
}

ProError ProArraySizeSet(ProArray* p_array, int size) {
    SIM_INJECT("ProArraySizeSet");
    if (!p_array || !live(*p_array) || size < 0) return PRO_TK_BAD_INPUTS;
    ProError e = grow(p_array, size);
    if (e != PRO_TK_NO_ERROR) return e;
    ArrayHeader* h = header_of(*p_array);
    // Elements exposed by growing the size are zeroed. Shrinking only lowers size and keeps both
    // capacity and bytes.
    if (size > h->size)
        std::memset(h->data + static_cast<size_t>(h->size) * h->obj_size, 0,
                    static_cast<size_t>(size - h->size) * h->obj_size);
    h->size = size;
    return PRO_TK_NO_ERROR;
}

ProError ProArrayObjectAdd(ProArray* p_array, int index, int n_objects, void* p_object) {
    SIM_INJECT("ProArrayObjectAdd");
    if (!p_array || !live(*p_array) || n_objects <= 0 || !p_object) return PRO_TK_BAD_INPUTS;
    ArrayHeader* h = header_of(*p_array);
    // PRO_VALUE_UNUSED appends; an index equal to size also appends.
    if (index == PRO_VALUE_UNUSED) index = h->size;
    if (index < 0 || index > h->size) return PRO_TK_BAD_INPUTS;
    ProError e = grow(p_array, h->size + n_objects);
    if (e != PRO_TK_NO_ERROR) return e;
    // Read again because grow may have moved the block.
    h = header_of(*p_array);
    size_t os = h->obj_size;
    // Shifts the tail right to open a gap n_objects wide; the ranges overlap, hence memmove.
    std::memmove(h->data + (index + n_objects) * os, h->data + index * os, (h->size - index) * os);
    std::memcpy(h->data + index * os, p_object, n_objects * os);
    h->size += n_objects;
    return PRO_TK_NO_ERROR;
}

ProError ProArrayObjectRemove(ProArray* p_array, int index, int n_objects) {
    SIM_INJECT("ProArrayObjectRemove");
    if (!p_array || !live(*p_array) || n_objects <= 0) return PRO_TK_BAD_INPUTS;
    ArrayHeader* h = header_of(*p_array);
    // PRO_VALUE_UNUSED removes the last n_objects: size 5 and n_objects 2 give index 3.
    if (index == PRO_VALUE_UNUSED) index = h->size - n_objects;
    if (index < 0 || index + n_objects > h->size) return PRO_TK_BAD_INPUTS;
    size_t os = h->obj_size;
    // Closes the gap by shifting the tail left; capacity is not reduced.
    std::memmove(h->data + index * os, h->data + (index + n_objects) * os, (h->size - index - n_objects) * os);
    h->size -= n_objects;
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
