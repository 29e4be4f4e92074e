// Colour tools: one colour per model, clearing all appearances, and the
// transparency toggles of parts and of single surfaces.
#include <ProGeomitem.h>
#include <ProMdl.h>
#include <ProSelection.h>
#include <ProWindows.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <set>
#include <utility>

#include "Brasswork.h"
#include "BwAppearance.h"
#include "BwVisit.h"

namespace {

const wchar_t* const kTransparencyMsgFile = L"msg_display.txt";
const wchar_t* const kNoComponents = L"当前模型中没有子零件/组件";
const wchar_t* const kNoSolid = L"当前无组件/零件模型！";
const int kPaletteSize = 217;

const wchar_t* const kClearAllMacro =
    L"~ Select `main_dlg_cur` `ProCmdViewGallery.view`; ~ Select `main_dlg_cur` "
    L"`ProCmdViewGallery_layoutph.palette_holder.clearAppearance`; ~ Close `main_dlg_cur`  "
    L"`ProCmdViewGallery_layoutph.palette_holder.clearAppearance`; ~ Activate `main_dlg_cur` "
    L"`clearAllAppearance`;~ Close `main_dlg_cur`  `ProCmdViewGallery_layoutph.palette_holder.clearAppearance`; ~ "
    L"Close `main_dlg_cur` `ProCmdViewGallery.view`; ~ FocusIn `UI Message Dialog` `yes`;~ Activate `UI Message "
    L"Dialog` `yes`;";

struct Colour {
    double red, green, blue;
};

// A piece of the palette value; 0 for an empty or non-numeric piece. A
// value typed beyond 0-255 is taken at its nearer end: a colour outside
// 0-1 is none the host can show.
double PaletteComponent(const CString& piece) {
    double value = wcstod(piece, NULL);
    if (!(value > 0.0)) return 0.0;
    if (value > 255.0) value = 255.0;
    return value / 255.0;
}

// "R.G.B" from the palette section of a random index. Red before the first
// point, green between the first and the second, blue all that follows the
// second ("1.2.3.4" is blue 3.4): a value with fewer points still gives
// three parts, blue after its only point or, without one, the whole value.
Colour PaletteColour(const CString& palette) {
    int index = rand() % kPaletteSize;
    CString section;
    section.Format(L"%d", index);
    CString value = SettingValue(palette, section, L"value");
    int first = value.Find(L'.');
    int second = value.Find(L'.', first + 1);
    Colour colour;
    colour.red = PaletteComponent(value.Left(first));
    colour.green = PaletteComponent(value.Mid(first + 1, second - first - 1));
    colour.blue = PaletteComponent(value.Mid((second >= 0 ? second : first) + 1));
    return colour;
}

Colour RandomColour() {
    Colour colour;
    colour.red = (rand() % 256) / 255.0;
    colour.green = (rand() % 256) / 255.0;
    colour.blue = (rand() % 256) / 255.0;
    return colour;
}

// Any setting other than "asUG" draws a random colour, the settings
// dialog's own default, so a fresh installation colours too.
Colour ColourChoose(const CString& option, const CString& palette) {
    if (option.CompareNoCase(L"asUG") == 0) return PaletteColour(palette);
    return RandomColour();
}

ProSurfaceAppearanceProps ColourRecord(const Colour& colour) {
    ProSurfaceAppearanceProps props;
    props.ambient = 0.6;
    props.diffuse = 0.9;
    props.highlite = 0.6;
    props.shininess = 0.6;
    props.transparency = 0.0;
    props.color_rgb[0] = colour.red;
    props.color_rgb[1] = colour.green;
    props.color_rgb[2] = colour.blue;
    props.highlight_color[0] = 1.0;
    props.highlight_color[1] = 1.0;
    props.highlight_color[2] = 1.0;
    props.reflection = 0.3;
    return props;
}

// Model item, own colour, surface colours removed, then the model's colour.
void ModelColour(ProMdl model, const CString& option, const CString& palette) {
    ProModelitem item;
    ProMdlToModelitem(model, &item);
    ProSurfaceAppearanceProps props = ColourRecord(ColourChoose(option, palette));
    SurfaceAppearanceRemove(model);
    AppearanceSet(&item, &props);
}

// Every distinct component model of every level; false when the assembly
// has none (already reported).
bool AssemblyColour(ProMdl assembly, const CString& option, const CString& palette) {
    AsmcompArray components = NULL;
    if (AsmcompArrayAlloc(&components) != PRO_TK_NO_ERROR) return false;
    ProSolidFeatVisit(assembly, ComponentCollectVisitAction, ComponentFeatureFilter, &components);
    if (AsmcompArrayCount(components) == 0) {
        AsmcompArrayFree(&components);
        AfxMessageBox(kNoComponents);
        return false;
    }
    DistinctModelList models;
    DistinctModelListMake(NULL, components, models);
    AsmcompArrayFree(&components);
    for (ProMdl model : models) ModelColour(model, option, palette);
    return true;
}

// Opaque below 0.2 becomes 0.618, anything else opaque. A model whose
// record the host can't give is left as it is.
void ModelTransparencyToggle(ProMdl model) {
    ProModelitem item;
    ProSurfaceAppearanceProps props;
    if (ProMdlToModelitem(model, &item) != PRO_TK_NO_ERROR || AppearanceGet(&item, &props) != PRO_TK_NO_ERROR)
        return;
    props.transparency = fabs(props.transparency) < 0.2 ? 0.618 : 0.0;
    SurfaceAppearanceRemove(model);
    AppearanceSet(&item, &props);
}

// The owning model's look with the surface's transparency toggled, written
// onto the surface alone.
void SurfaceTransparencyToggle(ProModelitem surface) {
    ProModelitem owner;
    ProSurfaceAppearanceProps model_props;
    ProSurfaceAppearanceProps surface_props;
    if (ProMdlToModelitem(surface.owner, &owner) != PRO_TK_NO_ERROR ||
        AppearanceGet(&owner, &model_props) != PRO_TK_NO_ERROR ||
        AppearanceGet(&surface, &surface_props) != PRO_TK_NO_ERROR)
        return;
    model_props.transparency = fabs(surface_props.transparency - 1.0) <= 0.05 ? 0.0 : 1.0;
    AppearanceSet(&surface, &model_props);
}

bool IsSolidType(ProMdlType type) { return type == PRO_ASSEMBLY || type == PRO_PART || type == PRO_MFG; }

}  // namespace

void SurfaceAppearanceRemove(ProMdl model) {
    ProSurface* surfaces = NULL;
    if (ProArrayAlloc(0, sizeof(ProSurface), 1, reinterpret_cast<ProArray*>(&surfaces)) != PRO_TK_NO_ERROR) return;
    if (ProSolidSurfaceVisit(model, SurfaceCollectVisitAction, reinterpret_cast<ProSurfaceFilterAction>(AcceptAllFilter),
                             &surfaces) == PRO_TK_NO_ERROR) {
        int count = 0;
        ProArraySizeGet(surfaces, &count);
        for (int i = 0; i < count; ++i) {
            ProGeomitem item;
            if (ProSurfaceToGeomitem(model, surfaces[i], &item) != PRO_TK_NO_ERROR) continue;
            AppearanceSet(&item, NULL);
        }
    }
    ProArrayFree(reinterpret_cast<ProArray*>(&surfaces));
}

BW_ACTION(BatchColorAction) {
    (void)command;
    (void)value;
    (void)data;
    ProMdl model;
    if (ProMdlCurrentGet(&model) != PRO_TK_NO_ERROR) return 0;
    srand(static_cast<unsigned>(time(NULL)));
    CString option = SettingValue(ConfigFilePath(L"BwConfig.ini"), L"BwRandomColorOpt", L"value");
    ProMdlType type = PRO_TYPE_UNUSED;
    ProMdlTypeGet(model, &type);
    CString palette = TextConfigFilePath(L"BwUGColor.ini");
    if (type == PRO_PART) {
        ModelColour(model, option, palette);
    } else if (type == PRO_ASSEMBLY || type == PRO_MFG) {
        ProMdl assembly = model;
        if (type == PRO_MFG && ProMfgAssemGet(model, &assembly) != PRO_TK_NO_ERROR) return 0;
        if (!AssemblyColour(assembly, option, palette)) return 0;
    }
    ProWindowRepaint(-1);
    return 0;
}

BW_ACTION(BwClearAllColorAction) {
    (void)command;
    (void)value;
    (void)data;
    ProMacroLoad(kClearAllMacro);
    return 0;
}

BW_ACTION(BwTransparentAction) {
    (void)command;
    (void)value;
    (void)data;
    ProMdl model;
    ProMdlType type = PRO_TYPE_UNUSED;
    if (ProMdlCurrentGet(&model) != PRO_TK_NO_ERROR) return 0;
    ProMdlTypeGet(model, &type);
    if (type == PRO_PART) {
        ModelTransparencyToggle(model);
        ProWindowRepaint(-1);
        return 0;
    }
    if (type != PRO_ASSEMBLY && type != PRO_MFG) {
        AfxMessageBox(kNoSolid);
        return 0;
    }
    ProMessageDisplay(kTransparencyMsgFile, "Please select parts to be transparent:");
    ProSelection* selections = NULL;
    int count = 0;
    ProError status = ProSelect(const_cast<char*>("prt_or_asm"), -1, NULL, NULL, NULL, NULL, &selections, &count);
    if (status != PRO_TK_NO_ERROR || count <= 0) {
        if (selections != NULL) ProSelectionarrayFree(selections);
        return 0;
    }
    // Two occurrences of one part share its look: toggled twice it would not change.
    std::set<ProMdl> toggled;
    for (int i = 0; i < count; ++i) {
        ProAsmcomppath path;
        ProMdl picked;
        if (ProSelectionAsmcomppathGet(selections[i], &path) != PRO_TK_NO_ERROR) continue;
        if (ProAsmcomppathMdlGet(&path, &picked) != PRO_TK_NO_ERROR) continue;
        if (toggled.insert(picked).second) ModelTransparencyToggle(picked);
    }
    ProSelectionarrayFree(selections);
    ProWindowRepaint(-1);
    return 0;
}

BW_ACTION(SurfTransparentAction) {
    (void)command;
    (void)value;
    (void)data;
    ProMdl model;
    ProMdlType type = PRO_TYPE_UNUSED;
    if (ProMdlCurrentGet(&model) == PRO_TK_NO_ERROR) ProMdlTypeGet(model, &type);
    if (!IsSolidType(type)) {
        AfxMessageBox(kNoSolid);
        return 0;
    }
    ProMessageDisplay(kTransparencyMsgFile, "Please select surfaces to be transparent:");
    ProSelection* selections = NULL;
    int count = 0;
    ProError status =
        ProSelect(const_cast<char*>("surface,sldface,qltface"), 30, NULL, NULL, NULL, NULL, &selections, &count);
    if (status != PRO_TK_NO_ERROR || count <= 0) {
        if (selections != NULL) ProSelectionarrayFree(selections);
        return 0;
    }
    // A surface reached through two occurrences of its part is one surface.
    std::set<std::pair<ProMdl, int> > toggled;
    for (int i = 0; i < count; ++i) {
        ProModelitem surface;
        if (ProSelectionModelitemGet(selections[i], &surface) != PRO_TK_NO_ERROR) continue;
        if (toggled.insert(std::make_pair(surface.owner, surface.id)).second) SurfaceTransparencyToggle(surface);
    }
    ProSelectionarrayFree(selections);
    ProWindowRepaint(-1);
    return 0;
}

BW_ACTION(ForTestAction) {
    (void)command;
    (void)value;
    (void)data;
    ProMdl model;
    if (ProMdlCurrentGet(&model) != PRO_TK_NO_ERROR) return 0;
    SurfaceAppearanceRemove(model);
    return 0;
}
