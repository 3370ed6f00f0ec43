#pragma once
// The emulated MSX1/MSX2 around the CPU: the four primary slots (main ROM, cartridge, sub and disk
// ROM, RAM with its mapper), the page map and port tables the CPU reads, the peripheral interface
// with the keyboard, the sound chip's ports, the clock chip, the printer port and the kanji ROM.
//
// The video chip binds itself later: it installs its handlers in In/Out (ports 98h-9Bh answer as
// unused ports until then) and registers a reset handler. The disk controller is part of the
// machine: ports D0h-D4h and the register windows of slot 2 (7Fxxh, BFxxh) reach it.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "emulator/cpu/Z80Core.h"
#include "emulator/disk/DiskController.h"
#include "emulator/machine/AlignedBytes.h"
#include "emulator/machine/Cartridge.h"
#include "emulator/machine/Joystick.h"
#include "emulator/machine/KanjiROM.h"
#include "emulator/machine/Keyboard.h"
#include "emulator/machine/MachineConfig.h"
#include "emulator/machine/Printer.h"
#include "emulator/machine/RTC.h"
#include "emulator/machine/SystemRoms.h"
#include "emulator/sound/PSG.h"

namespace velmox {

class TMSXMachine {
 public:
  static constexpr int kCartridgeSlot = 1;
  static constexpr int kSubDiskSlot = 2;
  static constexpr int kRamSlot = 3;

  TMSXMachine();
  TMSXMachine(const TMSXMachine&) = delete;
  TMSXMachine& operator=(const TMSXMachine&) = delete;

  // The CPU and the tables it reads.
  Z80Core CPU;
  PageMap Map;
  InPorts In;
  OutPorts Out;

  TPSG PSG;
  TRTC RTC;
  TPrinterPort Printer;
  TKanjiROM Kanji;
  TKeyboardMatrix Keyboard;
  TJoysticks Joysticks;
  TCartridgeState Cartridge;
  TSystemRoms Roms;
  // The floppy controller and its drives. The drive count of the setup takes effect at reset.
  TDiskController FDC;

  // Applies the setup. RAM size and family take effect at the next LoadSystemRoms/ResetMachine.
  void SetConfig(const TMachineConfig& config);
  const TMachineConfig& Config() const { return FConfig; }

  // (Re)loads the system ROMs for the configured family, charset and keyboard country, then
  // resets. False with a message for the user when the machine cannot run.
  bool LoadSystemRoms(std::string* error);
  // Reads a cartridge file (or takes an image) into slot 1 and resets.
  bool LoadCartridge(const std::string& path, std::string* error);
  bool LoadCartridgeImage(const std::vector<uint8_t>& image, std::string* error);
  void EjectCartridge();
  // Puts back a saved mapper type and bank registers (snapshots) and shows the banks.
  void RestoreCartridge(TMapperType type, const std::array<uint16_t, 8>& banks, uint8_t seen,
                        bool sccEnabled = false);

  // Power-up state: CPU cleared, video reset, slots 0/0/3/3, mapper 3-2-1-0, RAM cleared, empty
  // and scratch pages in place, cartridge type re-initialised.
  void ResetMachine();
  // Rebuilds the CPU page map from the primary slot register and the per-slot bases.
  void SelectSlots();

  // Ends the current sound chunk (the scanline loop calls it every 52 lines) and returns its
  // samples. Sound-chip writes inside the chunk are placed by the CPU's T-state count, so with
  // scanline slices they land on the line they happened in.
  const std::vector<uint8_t>& EndSoundChunk();

  // MSX keys (the shell translates host keys). Emulated-joystick keys go to the sticks.
  bool PressKey(TMSXKey key);
  bool ReleaseKey(TMSXKey key);

  // Ports as the CPU sees them (also used by the debugger and snapshots).
  uint8_t SlotRegister() const { return FSlotReg; }
  void WriteSlotRegister(uint8_t value);
  uint8_t PortC() const { return FPortC; }
  void WritePortC(uint8_t value);
  void WritePPIControl(uint8_t value);
  uint8_t PPIControl() const { return FPPIControl; }
  uint8_t KeyboardRow() const { return Keyboard.Row(FPortC & 0x0F); }
  bool CapsLamp() const { return !(FPortC & 0x40); }
  uint8_t MapperRegister(int page) const { return FMapper[page & 3]; }
  void WriteMapper(int page, uint8_t value);
  uint8_t ReadMapper(int page) const;
  bool MapperActive() const { return FConfig.RamSize >= TRamSize::K128; }
  int RamSegments() const;  // segments of 16 KB (1, 2, 4, 8 or 16)
  uint8_t* RamSegment(int segment) { return FRam.data() + size_t(segment & 15) * 0x4000; }

  // Memory through the current page map.
  uint8_t Peek(uint16_t address) const { return Map.Peek(address); }
  void Poke(uint16_t address, uint8_t value) { Map.Poke(address, value); }
  // Writes into what is visible for reading, ROM included (the debugger's breakpoints). Empty
  // pages stay FFh: they all share one page.
  void PokeVisible(uint16_t address, uint8_t value);

  // The debugger's name of the 8 KB bank visible at an address: "BIOS", "BAS ", "SUB ", "DISK",
  // "NULL", "DMMY", "LOGO" (C-BIOS's logo ROM), "RAxx" (RAM segment) or "ROxx" (cartridge bank).
  std::string BankName(uint16_t address) const;
  // A number that tells banks apart (breakpoints belong to a bank).
  int BankNumber(uint16_t address) const;
  // Host address of the first byte of a bank by its number, mapped or not; nullptr for the empty
  // page and for banks that no longer exist.
  uint8_t* BankMemory(int bankNumber);

  // Binding point for the video chip (and anything else reset with the machine).
  void AddResetHandler(std::function<void()> handler) { FResetHandlers.push_back(std::move(handler)); }
  // Installs the unused-port handler on a port (the ports a device leaves).
  void SetDefaultPort(uint8_t port);

  // The last port that reached the unused-port handler (-1: none since reset).
  int LastIllegalPort() const { return FLastIllegalPort; }

  // VELMOX.RTC in the state folder.
  std::string RTCPath() const { return FConfig.StateFolder() + TRTC::kFileName; }
  bool LoadRTC(std::string* error) { return RTC.Load(RTCPath(), error); }
  bool SaveRTCIfDirty(std::string* error) { return RTC.SaveIfDirty(RTCPath(), error); }

 private:
  static uint8_t InIllegal(void* ctx, uint16_t port);
  static void OutIllegal(void* ctx, uint8_t port, uint8_t value);
  static bool BankSwitchHook(void* ctx, uint16_t address, uint8_t value, uint16_t pc);
  static bool MapperWriteHook(void* ctx, uint16_t address, uint8_t value);
  void CartridgeSwitched(uint8_t changedPages, TMapperType typeBefore);
  static bool DiskReadHook(void* ctx, uint16_t address, uint8_t* value);
  static bool DiskWriteHook(void* ctx, uint16_t address, uint8_t value);
  void InstallPorts();
  void BuildSlotBases();
  void SetRamPage(int page16);
  void UpdateCartridgePages(uint8_t pages);
  void MapPage(int page);
  void ApplyPortC(uint8_t old);
  void ApplyDriveCount();

  TMachineConfig FConfig;

  TAlignedBytes FRam;      // 256 KB: sixteen 16 KB segments
  TAlignedBytes FEmpty;    // 16 KB of FFh
  TAlignedBytes FScratch;  // 16 KB write sink, never read back
  TAlignedBytes FMain, FSub, FDisk, FLogo;

  // Page-start host addresses of each slot's eight 8 KB pages.
  uint8_t* FSlotRead[4][8] = {};
  uint8_t* FSlotWrite[4][8] = {};

  uint8_t FSlotReg = 0;
  uint8_t FPortC = 0;
  uint8_t FPPIControl = 0x82;
  std::array<uint8_t, 4> FMapper{3, 2, 1, 0};
  int FLastIllegalPort = -1;
  uint64_t FChunkStart = 0;  // CPU T-state count at the start of the current sound chunk

  std::vector<std::function<void()>> FResetHandlers;
};

}  // namespace velmox
