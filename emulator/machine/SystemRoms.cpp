/*
 * Finds and loads the system ROM images for a machine configuration. Load first resets everything.
 * It then takes the main ROM and, on MSX2, the sub ROM from the user's ROM folder first and from
 * the C-BIOS folder second. The disk ROM comes only from the user's folder and the logo ROM only
 * from C-BIOS. File names come from the family and charset, with the charset variant tried before
 * the plain one, and a found file of the wrong size stops the load with a message for the user.
 * Finally the keyboard table in the main ROM is patched for the chosen country.
 */
#include "emulator/machine/SystemRoms.h"

#include "emulator/machine/KeyTranslation.h"

namespace velmox {

namespace {

// European and any other charset without a case here get no suffix, so only the plain names are
// tried.
const char* CharsetSuffix(TBiosCharset charset) {
  switch (charset) {
    case TBiosCharset::Russian:
      return "_ru";
    case TBiosCharset::Japanese:
      return "_jp";
    case TBiosCharset::Korean:
      return "_ko";
    default:
      return "";
  }
}

// Names with the charset variant first, then the European one.
std::vector<std::string> WithCharset(const std::vector<std::string>& bases, TBiosCharset charset) {
  // For Russian and the bases {msx2_main} this gives msx2_main_ru.rom, then msx2_main.rom.
  std::vector<std::string> names;
  const std::string suffix = CharsetSuffix(charset);
  if (!suffix.empty())
    for (const auto& b : bases) names.push_back(b + suffix + ".rom");
  for (const auto& b : bases) names.push_back(b + ".rom");
  return names;
}

// Outcome of looking for one image.
enum class TFind { Missing, Found, WrongSize };

TFind LoadExact(const std::string& path, size_t size, std::vector<uint8_t>& out) {
  std::vector<uint8_t> data;
  // A read failure and a size mismatch both count as WrongSize, because the callers only pass a
  // path that was found.
  if (!ReadWholeFile(path, size, data) || data.size() != size) return TFind::WrongSize;
  out = std::move(data);
  return TFind::Found;
}

// Looks for the first of names in the user's ROM folder; an existing file of the wrong size is an
// error.
TFind FindUserRom(const TMachineConfig& config, const std::vector<std::string>& names, size_t size,
                  std::vector<uint8_t>& out, std::string& path) {
  for (const auto& name : names) {
    const std::string p = config.RomFolder.empty() ? FindFileNoCase(config.ProgramFolder, "roms/" + name)
                                                   : FindFileNoCase(config.RomFolder, name);
    if (p.empty()) continue;
    // The first name that exists decides. A later name is not tried even when this one has the
    // wrong size.
    path = p;
    return LoadExact(p, size, out);
  }
  return TFind::Missing;
}

std::string SizeError(const std::string& what, const std::string& path, size_t size) {
  // Sizes are given in KB, e.g. kMainSize 0x8000 reads as 32 KB.
  return "The " + what + " " + path + " is not a ROM image of " + std::to_string(size / 1024) + " KB";
}

// No image of the user's and no free one: where to put one, and the free ones when they are
// installed but not where this run looks for them.
std::string MissingError(const TMachineConfig& config, const std::string& what, const std::string& name,
                         const std::string& cbiosName) {
  std::string folder = "the roms folder beside the program";
  if (!config.RomFolder.empty()) {
    folder = config.RomFolder;
    // A trailing slash is trimmed for the message, but a lone "/" is kept.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  }
  std::string text = "No " + what + " found: put " + name + " into " + folder;
  // Points to the installed free images: install them when absent, or use their folder when this
  // run's C-BIOS folder is a different one.
  if (FindFileNoCase(kInstalledCbiosFolder, cbiosName).empty())
    text += ", or install the cbios package";
  else if (config.CbiosFolder != kInstalledCbiosFolder)
    text += ", or use the free ones in " + std::string(kInstalledCbiosFolder);
  return text;
}

}  // namespace

std::vector<std::string> TSystemRoms::MainNames(TMSXFamily family, TBiosCharset charset) {
  switch (family) {
    case TMSXFamily::MSX1:
      return WithCharset({"msx1_main"}, charset);
    case TMSXFamily::MSX2Basic20:
      return WithCharset({"msx2_main"}, charset);
    default:
      return WithCharset({"msx21_main", "msx2_main"}, charset);
  }
}

std::vector<std::string> TSystemRoms::SubNames(TMSXFamily family, TBiosCharset charset) {
  switch (family) {
    case TMSXFamily::MSX1:
      return {};
    case TMSXFamily::MSX2Basic20:
      return WithCharset({"msx2_sub"}, charset);
    default:
      return WithCharset({"msx21_sub", "msx2_sub"}, charset);
  }
}

bool TSystemRoms::Load(const TMachineConfig& config, std::string* error) {
  *this = TSystemRoms();
  // Every failure also empties Main and Sub, so a caller never sees a half-loaded pair.
  auto fail = [&](const std::string& text) {
    if (error) *error = text;
    Main.clear();
    Sub.clear();
    return false;
  };
  const bool msx2 = config.Family != TMSXFamily::MSX1;

  // Main ROM: the user's own, else C-BIOS.
  switch (FindUserRom(config, MainNames(config.Family, config.Charset), kMainSize, Main, MainPath)) {
    case TFind::WrongSize:
      return fail(SizeError("main ROM", MainPath, kMainSize));
    case TFind::Found:
      break;
    case TFind::Missing: {
      const std::string base = msx2 ? "cbios_main_msx2" : "cbios_main_msx1";
      std::string path;
      // Only a Japanese charset has a C-BIOS variant. Without that file the plain image is used.
      if (config.Charset == TBiosCharset::Japanese)
        path = FindFileNoCase(config.CbiosFolder, base + "_jp.rom");
      if (path.empty()) path = FindFileNoCase(config.CbiosFolder, base + ".rom");
      // The message names the European user file and the plain C-BIOS file as the ones to provide.
      if (path.empty())
        return fail(MissingError(config, "main ROM", MainNames(config.Family, TBiosCharset::European).front(),
                                 base + ".rom"));
      MainPath = path;
      if (LoadExact(path, kMainSize, Main) != TFind::Found)
        return fail(SizeError("main ROM", path, kMainSize));
      // Set only when the main ROM came from C-BIOS, whatever the source of the sub ROM. It
      // decides whether the logo ROM is looked for below.
      FreeBios = true;
    }
  }

  if (msx2) {
    switch (FindUserRom(config, SubNames(config.Family, config.Charset), kSubSize, Sub, SubPath)) {
      case TFind::WrongSize:
        return fail(SizeError("sub ROM", SubPath, kSubSize));
      case TFind::Found:
        break;
      case TFind::Missing: {
        // One C-BIOS sub ROM serves every charset.
        const std::string path = FindFileNoCase(config.CbiosFolder, "cbios_sub.rom");
        if (path.empty())
          return fail(MissingError(config, "MSX2 sub ROM",
                                   SubNames(config.Family, TBiosCharset::European).front(), "cbios_sub.rom"));
        SubPath = path;
        if (LoadExact(path, kSubSize, Sub) != TFind::Found) return fail(SizeError("sub ROM", path, kSubSize));
      }
    }
  }

  // The disk ROM is the user's own only; without it 4000-7FFF of slot 2 stays empty.
  if (FindUserRom(config, {"disk.rom"}, kDiskSize, Disk, DiskPath) == TFind::WrongSize)
    return fail(SizeError("disk ROM", DiskPath, kDiskSize));

  // C-BIOS shows its logo from a ROM in slot 0 at 8000h.
  if (FreeBios) {
    const std::string path =
        FindFileNoCase(config.CbiosFolder, msx2 ? "cbios_logo_msx2.rom" : "cbios_logo_msx1.rom");
    // The logo is optional: a missing or wrong-sized image is ignored and LogoPath stays empty.
    if (!path.empty() && LoadExact(path, kLogoSize, Logo) == TFind::Found) LogoPath = path;
  }

  // Patching runs on the user's ROM as well as on C-BIOS. KeyboardPatched records whether the
  // table was found.
  KeyboardPatched = PatchKeyboardTable(Main, ResolveCountry(config.KeyCountry, config.HostCountry));
  return true;
}

}  // namespace velmox
