// Windows: the current window, opening, closing and displaying models.
#include <ProMdl.h>
#include <ProWindows.h>

#include <cwchar>

#include "sim/host.h"
#include "sim/model.h"

extern "C" {

// Fails with PRO_TK_E_NOT_FOUND when no window is current, leaving *p_window_id untouched.
ProError ProWindowCurrentGet(int* p_window_id) {
    SIM_INJECT("ProWindowCurrentGet");
    if (!p_window_id) return PRO_TK_BAD_INPUTS;
    sim::Window* w = sim::current_window();
    if (!w) return PRO_TK_E_NOT_FOUND;
    *p_window_id = w->id;
    return PRO_TK_NO_ERROR;
}

// Behaves exactly like ProWindowActivate: an id that set_current_window refuses gives
// PRO_TK_BAD_INPUTS.
ProError ProWindowCurrentSet(int window_id) {
    SIM_INJECT("ProWindowCurrentSet");
    return sim::set_current_window(window_id) ? PRO_TK_NO_ERROR : PRO_TK_BAD_INPUTS;
}

ProError ProWindowActivate(int window_id) {
    SIM_INJECT("ProWindowActivate");
    return sim::set_current_window(window_id) ? PRO_TK_NO_ERROR : PRO_TK_BAD_INPUTS;
}

ProError ProWindowRepaint(int window_id) {
    SIM_INJECT("ProWindowRepaint");
    sim::Window* w = sim::window(window_id);
    if (!w) return PRO_TK_BAD_INPUTS;
    // Only counts the call; show view prints the repaint and refresh counts.
    ++w->repaints;
    return PRO_TK_NO_ERROR;
}

ProError ProWindowRefresh(int window_id) {
    SIM_INJECT("ProWindowRefresh");
    sim::Window* w = sim::window(window_id);
    if (!w) return PRO_TK_BAD_INPUTS;
    ++w->refreshes;
    return PRO_TK_NO_ERROR;
}

ProError ProWindowDelete(int window_id) {
    SIM_INJECT("ProWindowDelete");
    sim::Window* w = sim::window(window_id);
    if (!w) return PRO_TK_BAD_INPUTS;
    // The window with id 0 is never closed this way; it answers PRO_TK_BAD_CONTEXT.
    if (w->id == 0) return PRO_TK_BAD_CONTEXT;
    sim::close_window(w->id);
    return PRO_TK_NO_ERROR;
}

ProError ProWindowCurrentClose(void) {
    SIM_INJECT("ProWindowCurrentClose");
    return sim::close_window(-1) ? PRO_TK_NO_ERROR : PRO_TK_GENERAL_ERROR;
}

ProError ProWindowMdlGet(int window_id, ProMdl* p_model) {
    SIM_INJECT("ProWindowMdlGet");
    sim::Window* w = sim::window(window_id);
    if (!w || !p_model) return PRO_TK_BAD_INPUTS;
    // A window that still holds a model handle the session no longer knows gives
    // PRO_TK_E_NOT_FOUND.
    if (!sim::model_of(w->model)) return PRO_TK_E_NOT_FOUND;
    *p_model = w->model;
    return PRO_TK_NO_ERROR;
}

ProError ProMdlWindowGet(ProMdl model, int* p_window_id) {
    SIM_INJECT("ProMdlWindowGet");
    if (!sim::model_of(model) || !p_window_id) return PRO_TK_BAD_INPUTS;
    // The first window in sim::windows() order that shows the model wins.
    for (auto& w : sim::windows())
        if (w.model == model) {
            *p_window_id = w.id;
            return PRO_TK_NO_ERROR;
        }
    return PRO_TK_E_NOT_FOUND;
}

// Both object-window calls share this. The name is read up to PRO_NAME_SIZE characters, and an
// existing window showing the model is reused. Only when none exists does show_model open one and
// supply the id.
static ProError object_window(const wchar_t* name, ProType type, int* p_window_id) {
    if (!name || !p_window_id) return PRO_TK_BAD_INPUTS;
    ProMdl h = sim::find_model(std::wstring(name, wcsnlen(name, PRO_NAME_SIZE)), type);
    if (!h) return PRO_TK_E_NOT_FOUND;
    for (auto& w : sim::windows())
        if (w.model == h) {
            *p_window_id = w.id;
            return PRO_TK_NO_ERROR;
        }
    *p_window_id = sim::show_model(h, true);
    return PRO_TK_NO_ERROR;
}

ProError ProObjectwindowMdlnameCreate(const ProMdlName name, ProType type, int* p_window_id) {
    SIM_INJECT("ProObjectwindowMdlnameCreate");
    return object_window(name, type, p_window_id);
}

ProError ProObjectwindowCreate(const ProName name, ProType type, int* p_window_id) {
    SIM_INJECT("ProObjectwindowCreate");
    return object_window(name, type, p_window_id);
}

// Nothing happens when the current window already shows the model. Otherwise show_model is called
// with false, where object_window passes true.
ProError ProMdlDisplay(ProMdl model) {
    SIM_INJECT("ProMdlDisplay");
    if (!sim::model_of(model)) return PRO_TK_BAD_INPUTS;
    sim::Window* w = sim::current_window();
    if (w && w->model == model) return PRO_TK_NO_ERROR;
    sim::show_model(model, false);
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
