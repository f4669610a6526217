/*
 * Translates between Qt key codes and Windows virtual-key codes in both directions. Letters,
 * digits and function keys map by offsets within their contiguous ranges. Every other key goes
 * through one shared table of pairs, searched linearly in either direction. KeyPressVK builds on
 * QtKeyToVK and falls back to vk::Packet for printable text that has no key code.
 */
#include "platform/widgets/KeyCodes.h"

#include <array>
#include <utility>

namespace {

// Two Qt keys share a code here (Backtab with Tab, Enter with Return), so VKToQtKey, which takes
// the first match, gives Qt::Key_Tab for vk::Tab and Qt::Key_Return for vk::Return.
constexpr std::array<std::pair<int, int>, 24> kKeys{{
    {Qt::Key_Backspace, vk::Back}, {Qt::Key_Tab, vk::Tab},       {Qt::Key_Backtab, vk::Tab},
    {Qt::Key_Return, vk::Return},  {Qt::Key_Enter, vk::Return},  {Qt::Key_Shift, vk::Shift},
    {Qt::Key_Control, vk::Control}, {Qt::Key_Alt, vk::Menu},     {Qt::Key_Escape, vk::Escape},
    {Qt::Key_Space, vk::Space},    {Qt::Key_PageUp, vk::Prior},  {Qt::Key_PageDown, vk::Next},
    {Qt::Key_End, vk::End},        {Qt::Key_Home, vk::Home},     {Qt::Key_Left, vk::Left},
    {Qt::Key_Up, vk::Up},          {Qt::Key_Right, vk::Right},   {Qt::Key_Down, vk::Down},
    {Qt::Key_Insert, vk::Insert},  {Qt::Key_Delete, vk::Delete}, {Qt::Key_Plus, 0xBB},
    {Qt::Key_Minus, 0xBD},         {Qt::Key_Period, 0xBE},       {Qt::Key_Comma, 0xBC},
}};

} // namespace

int QtKeyToVK(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return vk::F1 + (qtKey - Qt::Key_F1);
    for (const auto& [qt, code] : kKeys)
        if (qt == qtKey)
            return code;
    return 0;
}

int KeyPressVK(int qtKey, const QString& text)
{
    const int code = QtKeyToVK(qtKey);
    if (code != 0 || text.isEmpty())
        return code;
    const char16_t c = text.at(0).unicode();
    // Control characters below 32 and DEL give 0; any other first character gives vk::Packet.
    return c >= 32 && c != 127 ? vk::Packet : 0;
}

int VKToQtKey(int vkCode)
{
    if ((vkCode >= 'A' && vkCode <= 'Z') || (vkCode >= '0' && vkCode <= '9'))
        return vkCode;
    // Covers 24 codes from vk::F1, the same span as the Qt::Key_F1 to Key_F24 range checked in
    // QtKeyToVK.
    if (vkCode >= vk::F1 && vkCode <= vk::F1 + 23)
        return Qt::Key_F1 + (vkCode - vk::F1);
    for (const auto& [qt, code] : kKeys)
        if (code == vkCode)
            return qt;
    return Qt::Key_unknown;
}
