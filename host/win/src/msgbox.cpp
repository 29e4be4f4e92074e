// Message boxes go into the transcript. A box with only OK is answered OK;
// others wait for the user's `answer`.
#include <windows.h>

#include <algorithm>

#include "sim/host.h"
#include "sim/msgbox.h"
#include "winsim.h"

namespace sim {

int message_box(const std::string& kind, const std::wstring& text, const std::wstring* caption, unsigned type) {
    std::string line = "box " + kind + " " + q(text);
    if (caption) line += " caption " + q(*caption);
    say(line);
    // Only the low four bits of type choose the buttons, so icon and default-button flags are
    // ignored: MB_YESNO | MB_ICONERROR (0x14) gives 4, a yes/no box.
    unsigned buttons = type & 0xF;
    if (buttons == MB_OK) return IDOK;
    std::vector<std::string> allowed;
    switch (buttons) {
    case MB_OKCANCEL: allowed = {"ok", "cancel"}; break;
    case MB_YESNO: allowed = {"yes", "no"}; break;
    case MB_YESNOCANCEL: allowed = {"yes", "no", "cancel"}; break;
    // Any other button set is offered to the user as ok and cancel.
    default: allowed = {"ok", "cancel"}; break;
    }
    // Closing answers with the last allowed button: cancel for OK/Cancel and Yes/No/Cancel, no for
    // Yes/No.
    auto closed = [&] {  // the user closes the box
        say("box answered " + allowed.back() + ": the trail has ended");
        return allowed.back();
    };
    // An empty result counts as the box being closed; an answer needs exactly one argument naming
    // one of this box's buttons, or trail_error is raised.
    auto a = wait_user({"answer"}, "an answer to the message box");
    std::string pick = !a ? closed() : handle_answer([&] {
        if (a->args.size() != 1) trail_error("answer takes ok, yes, no or cancel");
        if (std::find(allowed.begin(), allowed.end(), a->args[0]) == allowed.end())
            trail_error("this box has no button '" + a->args[0] + "'");
        return a->args[0];
    }, closed);
    if (pick == "ok") return IDOK;
    if (pick == "yes") return IDYES;
    if (pick == "no") return IDNO;
    // cancel is the only pick left here.
    return IDCANCEL;
}

}  // namespace sim

extern "C" int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
    DWORD status;
    if (winsim::injected_failure(SIM_INJECTABLE("MessageBoxW"), &status)) return 0;
    std::wstring cap = caption ? caption : L"Error";
    return sim::message_box("product", text ? text : L"", &cap, type);
}
