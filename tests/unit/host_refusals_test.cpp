// What the host refuses, as the real one does: parameter names and values it
// can't keep, numbers typed at its prompts that are none, scales and colours
// out of their range, and model files holding numbers no retrieve takes back.
#include <ProAppearance.h>
#include <ProDrawingScale.h>
#include <ProMdl.h>
#include <ProMdlBackup.h>
#include <ProParameter.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "model_fixture.h"
#include "sim/drawing.h"
#include "sim/message_area.h"
#include "winsim.h"

namespace {

using modeltest::ModelDir;

// NaN and ±infinity are the non-finite values that every refusal below sends.
const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

// Builds a double parameter value. The {} initialisation zeroes the rest of the union.
ProParamvalue Real(double v) {
    ProParamvalue value{};
    value.type = PRO_PARAM_DOUBLE;
    value.value.d_val = v;
    return value;
}

class Refusals : public ModelDir {
protected:
    // A part with one real parameter and one named by a blank, as an older file may hold.
    ProModelitem PartItem(ProMdl* part);
};

// Called once per test because each test gets its own directory. *part is nulled first, so a
// retrieve that fails leaves null for the caller's ASSERT_NE. The item is returned even if the
// conversion fails, which is reported by EXPECT only.
ProModelitem Refusals::PartItem(ProMdl* part) {
    write("p.prt.1", R"({"parameters":[{"name":"LEN","type":"real","value":2.5},)"
                         R"({"name":" ","type":"integer","value":1}],)"
                         R"("surfaces":[{"id":101,"min":[0,0,0],"max":[1,1,1]}]})");
    *part = nullptr;
    sim::retrieve(L"p.prt", sim::type_of_extension("prt"), part);
    ProModelitem item{};
    EXPECT_EQ(ProMdlToModelitem(*part, &item), PRO_TK_NO_ERROR);
    return item;
}

TEST_F(Refusals, ParameterNamesTheHostCannotKeepAreRefused) {
    ProMdl part = nullptr;
    ProModelitem item = PartItem(&part);
    ASSERT_NE(part, nullptr);
    // The refused names are: empty, all blanks, inner or leading blanks, control characters, and a
    // 33-character name.
    const wchar_t* const refused[] = {L"", L"   ", L"A B", L" A", L"A\tB", L"A\x01", L"A\x7F", L"A\x3000",
                                      L"ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCDEF"};
    for (const wchar_t* name : refused) {
        ProParamvalue value = Real(1.0);
        ProParameter param{};
        EXPECT_EQ(ProParameterCreate(&item, name, &value, &param), PRO_TK_BAD_INPUTS) << sim::utf8(name);
        EXPECT_EQ(ProParameterWithUnitsCreate(&item, name, &value, nullptr, &param), PRO_TK_BAD_INPUTS)
            << sim::utf8(name);
    }
    // Both create functions refused every name without adding a parameter, so only the two from
    // the file remain.
    EXPECT_EQ(sim::model_of(part)->params.size(), 2u);
    // 31 characters and names in Chinese are names.
    for (const wchar_t* name : {L"ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCD", L"外形尺寸"}) {
        ProParamvalue value = Real(1.0);
        ProParameter param{};
        EXPECT_EQ(ProParameterCreate(&item, name, &value, &param), PRO_TK_NO_ERROR) << sim::utf8(name);
    }
    // A parameter an older file named by a blank is found, but takes no value.
    ProParameter blank{};
    // params[1] is the blank-named parameter, in file order. Lookup by the blank name succeeds
    // even though setting its value is refused, and its value stays the file's 1.
    ASSERT_EQ(ProParameterInit(&item, L" ", &blank), PRO_TK_NO_ERROR);
    ProParamvalue value{};
    value.type = PRO_PARAM_INTEGER;
    value.value.i_val = 7;
    EXPECT_EQ(ProParameterValueSet(&blank, &value), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(ProParameterValueWithUnitsSet(&blank, &value, nullptr), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(sim::model_of(part)->params[1].integer, 1);
}

TEST_F(Refusals, RealsThatAreNotFiniteAreRefused) {
    ProMdl part = nullptr;
    ProModelitem item = PartItem(&part);
    ASSERT_NE(part, nullptr);
    ProParameter len{};
    ASSERT_EQ(ProParameterInit(&item, L"LEN", &len), PRO_TK_NO_ERROR);
    // Each value goes through all four entry points: create with and without units, and set with
    // and without units. No path lets a non-finite real in.
    for (double v : {kNan, kInf, -kInf}) {
        ProParamvalue value = Real(v);
        ProParameter param{};
        EXPECT_EQ(ProParameterCreate(&item, L"NEW", &value, &param), PRO_TK_BAD_INPUTS) << v;
        EXPECT_EQ(ProParameterWithUnitsCreate(&item, L"NEW", &value, nullptr, &param), PRO_TK_BAD_INPUTS) << v;
        EXPECT_EQ(ProParameterValueSet(&len, &value), PRO_TK_BAD_INPUTS) << v;
        EXPECT_EQ(ProParameterValueWithUnitsSet(&len, &value, nullptr), PRO_TK_BAD_INPUTS) << v;
    }
    // Nothing was added and LEN still holds the file's 2.5, so the refused sets left no partial
    // change.
    EXPECT_EQ(sim::model_of(part)->params.size(), 2u);
    EXPECT_EQ(sim::model_of(part)->params[0].real, 2.5);
    // The largest finite double is a value.
    ProParamvalue value = Real(std::numeric_limits<double>::max());
    EXPECT_EQ(ProParameterValueSet(&len, &value), PRO_TK_NO_ERROR);
}

TEST(HostPrompts, NumberPromptsTakeDecimalNumbersOnly) {
    struct Case {
        const char* text;
        bool real_taken;
        double real;
        bool integer_taken;
        int integer;
    };
    const Case cases[] = {
        {"0.5", true, 0.5, false, 0},
        {" -2", true, -2, true, -2},
        {"+3", true, 3, true, 3},
        {"1e3", true, 1000, false, 0},
        {"2.5E-1", true, 0.25, false, 0},
        {".5", true, 0.5, false, 0},
        {"7.", true, 7, false, 0},
        {"1.7976931348623157e308", true, 1.7976931348623157e308, false, 0},
        {"2147483647", true, 2147483647.0, true, 2147483647},
        {"-2147483648", true, -2147483648.0, true, -2147483647 - 1},
        {"2147483648", true, 2147483648.0, false, 0},
        {"1e309", false, 0, false, 0},
        {"-1e309", false, 0, false, 0},
        {"inf", false, 0, false, 0},
        {"-Infinity", false, 0, false, 0},
        {"nan", false, 0, false, 0},
        {"NAN(1)", false, 0, false, 0},
        {"0x10", false, 0, false, 0},
        {"0X1p3", false, 0, false, 0},
        {"1e", false, 0, false, 0},
        {"1 ", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"  ", false, 0, false, 0},
        {"-", false, 0, false, 0},
        {".", false, 0, false, 0},
        {"half", false, 0, false, 0},
        {"99999999999999999999", true, 1e20, false, 0},
    };
    for (const Case& c : cases) {
        // The -99 sentinels show that a refused text leaves the output untouched. The check for
        // that is real == -99 or integer == -99.
        double real = -99;
        int integer = -99;
        EXPECT_EQ(sim::typed_real(c.text, &real), c.real_taken) << c.text;
        if (c.real_taken) EXPECT_EQ(real, c.real) << c.text;
        else EXPECT_EQ(real, -99) << c.text;
        EXPECT_EQ(sim::typed_integer(c.text, &integer), c.integer_taken) << c.text;
        // Only plain decimal integers within int's range are taken as integers. "2147483648" is
        // one past the maximum, so the real prompt takes it and the integer prompt refuses it.
        // "1e3" and "7." are reals only. Surrounding text is handled asymmetrically: a leading
        // blank is taken, a trailing one is not.
        EXPECT_EQ(integer, c.integer_taken ? c.integer : -99) << c.text;
    }
}

TEST_F(Refusals, ScalesThatAreNotFiniteAndAboveZeroAreRefused) {
    write("p.prt.1", "{}");
    write("d.drw.1", R"({"sheets":1,"models":["P.PRT"],)"
                     R"("views":[{"id":3,"type":"general","sheet":1,"model":"P.PRT","scale":0.5,"user_scale":true}]})");
    ProMdl part = load("p.prt");
    ProMdl d = load("d.drw");
    ASSERT_NE(d, nullptr);
    ProView view = sim::view_handle(3);
    // The refused scales are zero, a negative, infinity and NaN. Each is refused both for the
    // view's own scale and for sheet 1's scale.
    for (double scale : {kInf, -kInf, kNan, 0.0, -1.0}) {
        EXPECT_EQ(ProDrawingViewScaleSet(d, view, scale), PRO_TK_BAD_INPUTS) << scale;
        EXPECT_EQ(ProDrawingScaleSet(d, part, 1, scale), PRO_TK_BAD_INPUTS) << scale;
    }
    double got = 0;
    EXPECT_EQ(ProDrawingViewScaleGet(d, view, &got), PRO_TK_NO_ERROR);
    // The view keeps the 0.5 from the file and the sheet scale reads 1.0, so none of the refused
    // calls changed anything.
    EXPECT_EQ(got, 0.5);
    EXPECT_EQ(ProDrawingScaleGet(d, part, 1, &got), PRO_TK_NO_ERROR);
    EXPECT_EQ(got, 1.0);
    EXPECT_EQ(ProDrawingViewScaleSet(d, view, 1e300), PRO_TK_NO_ERROR);
    // 1e300 and 4.9e-324 (the smallest positive double) are accepted. Only finiteness and being
    // above zero are checked, not size.
    EXPECT_EQ(ProDrawingScaleSet(d, part, 1, 4.9e-324), PRO_TK_NO_ERROR);
}

TEST_F(Refusals, AppearanceColoursOutsideZeroToOneAreRefused) {
    ProMdl part = nullptr;
    ProModelitem item = PartItem(&part);
    ASSERT_NE(part, nullptr);
    // A valid set is stored first, so the later refusals can be seen to leave its colour (0, 0.5,
    // 1) in place.
    const ProSurfaceAppearanceProps good = {0.6, 0.9, 0.6, 0.6, 0.0, {0.0, 0.5, 1.0}, {1.0, 1.0, 1.0}, 0.3};
    ASSERT_EQ(ProSurfaceAppearancepropsSet(&item, const_cast<ProSurfaceAppearanceProps*>(&good)), PRO_TK_NO_ERROR);
    struct Case {
        const char* what;
        int field;  // 0-2 colour, 3-5 highlight colour, 6 ambient
        double value;
    };
    const Case cases[] = {
        {"red above 1", 0, 1.176}, {"green below 0", 1, -0.01}, {"blue not a number", 2, kNan},
        {"highlight above 1", 4, 2.0}, {"highlight infinite", 5, kInf}, {"ambient infinite", 6, kInf},
    };
    for (const Case& c : cases) {
        // Each case starts from the good values and spoils exactly one field, picked by the field
        // index. For example, field 4 is highlight_color[1].
        ProSurfaceAppearanceProps bad = good;
        if (c.field < 3) bad.color_rgb[c.field] = c.value;
        else if (c.field < 6) bad.highlight_color[c.field - 3] = c.value;
        else bad.ambient = c.value;
        // Both the whole-surface setter and the side setter (side 0) must refuse the same values.
        EXPECT_EQ(ProSurfaceAppearancepropsSet(&item, &bad), PRO_TK_BAD_INPUTS) << c.what;
        EXPECT_EQ(ProSurfaceSideAppearancepropsSet(&item, 0, &bad), PRO_TK_BAD_INPUTS) << c.what;
    }
    ProSurfaceAppearanceProps kept{};
    ASSERT_EQ(ProSurfaceAppearancepropsGet(&item, &kept), PRO_TK_NO_ERROR);
    EXPECT_EQ(kept.color_rgb[0], 0.0);
    EXPECT_EQ(kept.color_rgb[1], 0.5);
    EXPECT_EQ(kept.color_rgb[2], 1.0);
}

// A number that is not finite would be written as null, which the next
// retrieve refuses with the whole file: neither save nor backup writes it.
TEST_F(Refusals, ModelFilesNeverHoldANumberTheyCouldNotReadBack) {
    ProMdl part = nullptr;
    PartItem(&part);
    ASSERT_NE(part, nullptr);
    // The parameter is changed directly in the model, bypassing the setters that would refuse
    // infinity.
    sim::model_of(part)->params[0].real = kInf;
    size_t at = mark();
    EXPECT_NE(ProMdlSave(part), PRO_TK_NO_ERROR);
    // The failed save still names the version it aimed at, p.prt.2, and leaves no file behind.
    EXPECT_EQ(since(at), std::vector<std::string>{"file not written p.prt.2"});
    EXPECT_FALSE(exists("p.prt.2"));
    std::filesystem::create_directory(dir + "/bak");
    ProMdldata target{};
    std::wstring bak = winsim::to_windows(dir + "/bak");
    // target was zero-filled, so copying the folder's characters without their terminator still
    // leaves a terminated path.
    std::wmemcpy(target.path, bak.c_str(), bak.size());
    EXPECT_NE(ProMdlBackup(part, &target), PRO_TK_NO_ERROR);
    EXPECT_FALSE(exists("bak/p.prt.1"));

    sim::model_of(part)->params[0].real = 3.5;
    // Once the value is finite again the save succeeds and still writes p.prt.2, so the failed
    // save did not use up the version number.
    EXPECT_EQ(ProMdlSave(part), PRO_TK_NO_ERROR);
    EXPECT_TRUE(exists("p.prt.2"));
}

}  // namespace
