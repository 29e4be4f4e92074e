// "show picture FILE": the running dialog drawn as the user sees it now.
// The picture starts from the resource and takes the components' present
// selections, values, check states and sensitivity; table rows are shown by
// "show table".

#include "sim/dialog_picture.h"
#include "sim/dialogs.h"
#include "sim/host.h"
#include "ui_internal.h"

namespace sim {

namespace {

ResDialog as_shown(Dialog& d) {
    ResDialog r = d.res;
    for (auto& cp : d.components) {
        Component& c = *cp;
        const std::string k = c.name + ".";
        if (c.kind == "RadioGroup" || c.kind == "List") r.attrs[k + "SelectedNames"] = c.selected;
        else if (c.kind == "OptionMenu") r.attrs[k + "SelectedNames"] = {ui::option_menu_item(c)};
        else if (c.kind == "InputPanel" || c.kind == "TextArea") r.attrs[k + "Value"] = {utf8(c.value)};
        else if (c.kind == "CheckButton") r.attrs[k + "Set"] = {c.checked ? "True" : "False"};
        r.attrs[k + "Sensitive"] = {c.sensitive ? "True" : "False"};
    }
    return r;
}

ShowRegistrar show_picture("picture", [](const std::vector<std::string>& a) {
    if (a.size() != 1) trail_error("show picture takes one file name (a PNG image to write)");
    Dialog* d = active_dialog();
    if (!d) {
        say("picture: no dialog is running");
        return;
    }
    std::string error = draw_dialog_picture(as_shown(*d), a[0]);
    say(error.empty() ? "picture " + esc(a[0]) + " of dialog " + esc(d->name) : "picture: " + esc(error));
});

}  // namespace

}  // namespace sim
