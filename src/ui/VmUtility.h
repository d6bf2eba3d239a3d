#pragma once
// Small static helpers shared across the game's screens and systems: text, numbers,
// dates, geometry and scene helpers.
//
//   text     Md5Sum, NumberWithCommas, URLEscape, ShortenName, WordWrap, BreakLine, ToUpper,
//            ScrambleStringFlip
//   numbers  RoundToNumber, RoundUp, RoundFloatToInt, Round
//   dates    GetNextOccurringDay (weeks run Sunday to Saturday)
//   scene    Bezier, CreatePlane, CreatePlaneWithTexture, Instantiate
//
// Lengths and positions in texts count characters (UTF-8 code points), not bytes.
#include <chrono>
#include <locale>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/HostContext.h"
#include "platform/core/Math.h"
#include "platform/scene/Resources.h"

namespace emberloft {

class SceneObject;

class VmUtility {
public:
    /// A local date and time (no time zone), a weekday (Sunday = 0) and a time span.
    using DateTime = std::chrono::local_time<std::chrono::milliseconds>;
    using DayOfWeek = std::chrono::weekday;
    using TimeSpan = std::chrono::milliseconds;

    /// Raised by Round for digits outside -15..15.
    class ArgumentOutOfRange : public std::out_of_range {
    public:
        ArgumentOutOfRange(std::string param, const std::string& message)
            : std::out_of_range(message), paramName(std::move(param)) {}
        std::string paramName;
    };

    // Quarter turns about the vertical axis with 0.7, not √½: rotations built from them
    // must match the stated constants bit for bit, so they are not normalised here.
    static inline const Quaternion Quaternion90DegreesY{0.7f, 0.0f, 0.7f, 0.0f};    // (w, x, y, z)
    static inline const Quaternion Quaternion180DegreesY{0.0f, 0.0f, 1.0f, 0.0f};
    static inline const Quaternion Quaternion270DegreesY{-0.7f, 0.0f, 0.7f, 0.0f};
    static constexpr int TARGET_DPI = 300;
    static std::string& m_strIntValue() { return Kept().intValue; }
    static std::string& m_strReturnVal() { return Kept().returnVal; }

    /// Obfuscates a preference key or value. Deterministic, so a value written under a
    /// scrambled key can be found again; not reversible, and not encryption.
    static std::string ScrambleStringFlip(std::string_view text);

    /// MD5 of the text's bytes as 32 lower-case hexadecimal digits.
    static std::string Md5Sum(std::string_view strToEncrypt);
    /// The number with the thousands separators of the player's locale (an English
    /// "1,234,567" where the locale has no grouping of its own).
    static std::string NumberWithCommas(int val);
    static std::string NumberWithCommas(int val, const std::locale& locale);
    /// Percent-escapes every character that may not stand in a URI; reserved characters
    /// ("/", "?", "&", "#"...) stay. Malformed UTF-8 is logged as an error and the text
    /// comes back unchanged.
    static std::string URLEscape(std::string_view url);

    /// The largest multiple of target not above val (0 when val < target).
    static int RoundToNumber(int val, int target);
    /// Toward zero, plus one when something is left above zero (2.1 -> 3, -1.5 -> -1).
    static int RoundUp(float val);
    /// Toward zero, plus one when more than a half is left (2.5 -> 2, 2.6 -> 3).
    static int RoundFloatToInt(float val);
    /// Rounded to `digits` decimals (negative: to tens, hundreds...), halves to even.
    /// Throws ArgumentOutOfRange for digits outside -15..15.
    static double Round(double value, int digits);

    /// "Sparkle Dragon" shortened to 10 becomes "Sparkle D.".
    static std::string ShortenName(std::string_view name, int length);
    /// Breaks lines at blanks so none is longer than width; every line ends with "\n".
    static std::string WordWrap(std::string_view text, int width);
    /// How many characters of the line starting at pos fit in max, ending on a non-blank.
    static int BreakLine(std::string_view text, int pos, int max);
    /// Upper case for Latin, Greek and Cyrillic letters; other scripts stay as they are.
    static std::string ToUpper(std::string_view text);

    /// The point at t (clamped to 0..1) of the Bézier curve with these control points.
    static Vector3 Bezier(std::span<const Vector3> curvePoints, float t);

    /// Midnight of weekday dow in src's Sunday-to-Saturday week.
    static DateTime GetNextOccurringDay(DateTime src, DayOfWeek dow);
    /// That midnight plus ts; a week later when that is earlier than src.
    static DateTime GetNextOccurringDay(DateTime src, DayOfWeek dow, TimeSpan ts);

    /// A 2·size square facing -z, slightly in front of its object ("New_Plane_Fom_Script").
    static SceneObject* CreatePlane(float size);
    /// A unit plane showing the built-in texture textureName (untextured when that
    /// resource is not an image); nullptr with an error line when no plane can be made.
    static SceneObject* CreatePlaneWithTexture(std::string_view textureName);
    static SceneObject* Instantiate(const Template& original, SceneObject* parent = nullptr);

    // This build never runs on iOS devices.
    static bool IsIOSDeviceGash() { return false; }
    static bool IsIOSDeviceRetina5Inch() { return false; }
    static bool IsIOSDeviceIPad() { return false; }

private:
    // Kept per host, so a new host starts without it.
    struct PerHost {
        std::string intValue;
        std::string returnVal;
    };
    static PerHost& Kept() { return HostContext::Current().Part<PerHost>(); }
};

}  // namespace emberloft
