// Windows of the SANE scanner driver: the scan settings with an option of each kind, and the
// scanner choice with two devices.
#include "sceneregistry.h"

#include "basesaneoption.h"
#include "sanedeviceselectdialog.h"
#include "saneoptionsdialog.h"

#include <QMap>

namespace {

// Keeps the options alive as long as the window that edits them.
class OptionsHolder : public QObject
{
public:
    using QObject::QObject;
    // The holder is a child of the window, so this runs when the window deletes its children,
    // after the dialog's own destructor body. The dialog can still reach its options until then.
    ~OptionsHolder() override { qDeleteAll(options); }
    QMap<int, BaseSaneOption*> options;
};

// Everything not set here stays zero, which in SANE means no unit and no constraint; callers add a
// constraint afterwards. The default size is one word, right for integer, fixed and boolean
// options, while string options must pass their length in bytes.
SANE_Option_Descriptor descriptor(const char* name, const char* title, const char* text, SANE_Value_Type type,
                                  SANE_Int size = sizeof(SANE_Word))
{
    SANE_Option_Descriptor d = {};
    d.name = name;
    d.title = title;
    d.desc = text;
    d.type = type;
    d.size = size;
    d.cap = SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT;
    return d;
}

// A SANE string list has no count; the closing nullptr marks its end.
const SANE_String_Const Modes[] = {"Lineart", "Gray", "Color", nullptr};
// The first word of a SANE word list is its length: 3 is the count, and the choices are 1, 8 and
// 16.
const SANE_Word Depths[] = {3, 1, 8, 16};
// The limits are fixed-point, to match the SANE_TYPE_FIXED option that uses them. The last member
// is the step, and 0 means that values are not bound to one.
const SANE_Range Dpi = {SANE_FIX(50), SANE_FIX(1200), 0};
// Plain integers in steps of 5 counted from -100, so the 10 set below is valid: -100 + 22 * 5.
const SANE_Range Brightness = {-100, 100, 5};

} // namespace

static const bool optionsRegistered = SceneRegistry::add("sane_options", {"option_resolution", "Scan resolution"}, [] {
    auto *window = new SaneOptionsDialog;
    auto *holder = new OptionsHolder(window);

    SANE_Option_Descriptor mode = descriptor("mode", "Scan mode", "Selects the scan mode (e.g., lineart, monochrome, or color).",
                                             SANE_TYPE_STRING, 16);
    mode.constraint_type = SANE_CONSTRAINT_STRING_LIST;
    mode.constraint.string_list = Modes;
    SANE_Option_Descriptor depth = descriptor("depth", "Bit depth", "Number of bits per sample.", SANE_TYPE_INT);
    depth.constraint_type = SANE_CONSTRAINT_WORD_LIST;
    depth.constraint.word_list = Depths;
    SANE_Option_Descriptor resolution = descriptor("resolution", "Scan resolution", "Sets the resolution of the scanned image.",
                                                   SANE_TYPE_FIXED);
    resolution.constraint_type = SANE_CONSTRAINT_RANGE;
    resolution.constraint.range = &Dpi;
    SANE_Option_Descriptor brightness = descriptor("brightness", "Brightness", "Controls the brightness of the acquired image.",
                                                   SANE_TYPE_INT);
    brightness.constraint_type = SANE_CONSTRAINT_RANGE;
    brightness.constraint.range = &Brightness;
    SANE_Option_Descriptor preview = descriptor("preview", "Preview", "Request a preview-quality scan.", SANE_TYPE_BOOL);
    SANE_Option_Descriptor note = descriptor("note", "Document label", "A free text the scanner prints on the page.",
                                             SANE_TYPE_STRING, 64);

    // The position in this array decides the key: index 0 becomes key 2 and index 5 becomes key 7.
    // Reordering it or adding an entry shifts the keys used by the setValue() calls below, and the
    // loop bound must follow the length.
    const SANE_Option_Descriptor *all[] = {&mode, &depth, &resolution, &brightness, &preview, &note};
    for (int i = 0; i < 6; ++i)
        holder->options.insert(i + 2, BaseSaneOption::create(all[i]));
    // The buffer is as long as the size in the mode descriptor, 16 bytes, so a copy of the full
    // size stays inside it. The same holds for the 64 bytes of the label.
    char gray[16] = "Gray";
    holder->options[2]->setValue(gray);
    SANE_Word eight = 8;
    holder->options[3]->setValue(&eight);
    // A fixed option takes its value scaled by 65536, so 300 is passed as 19660800.
    SANE_Word dpi = SANE_FIX(300);
    holder->options[4]->setValue(&dpi);
    SANE_Word bright = 10;
    holder->options[5]->setValue(&bright);
    char label[64] = "Passport, page 2";
    holder->options[7]->setValue(label);
    // The dialog receives the address of the map, which is why the map lives in the holder and not
    // on the stack of this lambda.
    window->setOptions(&holder->options);
    return window;
});

static const bool selectRegistered = SceneRegistry::add("sane_select", {"selectScanner", "Select scanner"}, [] {
    // The devices and the index are passed by address to a window that outlives this lambda, so
    // they are static.
    static const SANE_Device flatbed = {"genesys:libusb:001:004", "Canon", "LiDE 220", "flatbed scanner"};
    static const SANE_Device tester = {"test:0", "Noname", "frontend-tester", "virtual device"};
    QList<const SANE_Device *> devices = {&flatbed, &tester};
    static int index = 0;
    auto *window = new SaneDeviceSelectDialog;
    window->setDevices(devices, &index);
    return window;
});
