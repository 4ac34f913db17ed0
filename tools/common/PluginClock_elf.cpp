// ELF systems (Linux): a module's calls to another library go through slots of its global
// offset table that the dynamic linker filled; pointing the clock functions' slots at our
// replacements redirects that module's reads alone.
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <type_traits>

#include "PluginClock.h"

namespace vtool {
namespace {

// Redirects one loaded module's imports of the C clock functions and of libstdc++'s steady_clock
// and system_clock now() to replacements that answer PluginClock::Now(), leaving clock ids other
// than those listed, and timespec_get bases other than TIME_UTC, to the real functions.
// RebindClockImports reads the module's link map and dynamic section for its symbol, string and
// relocation tables and finds its RELRO pages. It then walks each relocation run and overwrites
// each slot whose relocation fills it with a listed symbol's address, recording the slot, its old
// value and whether its page was read-only. RestoreClockImports writes those recorded values back,
// so it needs the vector that RebindClockImports filled.
int64_t FloorDivide(int64_t value, int64_t divisor) {
  const int64_t quotient = value / divisor;
  return (value % divisor < 0) ? quotient - 1 : quotient;
}

// Seconds are rounded toward minus infinity so that tv_nsec is never negative: -1 ns becomes -1 s
// plus kNsPerSecond - 1 ns.
void ToTimespec(int64_t ns, timespec* out) {
  const int64_t seconds = FloorDivide(ns, kNsPerSecond);
  out->tv_sec = static_cast<time_t>(seconds);
  out->tv_nsec = static_cast<long>(ns - seconds * kNsPerSecond);
}

enum class Base { kMonotonic, kReal };

// The clock ids that answer the virtual time; the others (CPU time, TAI) stay real.
struct VirtualClockId {
  clockid_t id;
  Base base;
};
// The raw, coarse and boottime clocks all read the same monotonic virtual value, so whatever sets
// them apart from CLOCK_MONOTONIC on a real system, such as time spent suspended, does not show.
const VirtualClockId kVirtualClockIds[] = {
    {CLOCK_MONOTONIC, Base::kMonotonic},
    {CLOCK_MONOTONIC_RAW, Base::kMonotonic},
    {CLOCK_MONOTONIC_COARSE, Base::kMonotonic},
    {CLOCK_BOOTTIME, Base::kMonotonic},
    {CLOCK_REALTIME, Base::kReal},
    {CLOCK_REALTIME_COARSE, Base::kReal},
};

// Now() is read only for a listed id; on false, *ns is left untouched and the caller uses the real
// clock.
bool VirtualReading(clockid_t id, int64_t* ns) {
  for (const VirtualClockId& known : kVirtualClockIds) {
    if (known.id != id) continue;
    const VirtualNow now = PluginClock::Now();
    *ns = known.base == Base::kMonotonic ? now.monotonicNs : now.realNs;
    return true;
  }
  return false;
}

int VirtualClockGettime(clockid_t id, timespec* out) {
  int64_t ns = 0;
  // Unlisted ids go straight to the real clock_gettime, which also answers for ids it rejects.
  if (!VirtualReading(id, &ns)) return clock_gettime(id, out);
  if (out == nullptr) {
    errno = EFAULT;
    return -1;
  }
  ToTimespec(ns, out);
  return 0;
}

// When a zone is asked for, the real gettimeofday is called only to fill it and its time is
// discarded. Microseconds are truncated, so 999999999 ns gives 999999 us. The result is 0 in every
// case.
int VirtualGettimeofday(timeval* out, void* zone) {
  if (zone != nullptr) {
    timeval ignored{};
    gettimeofday(&ignored, zone);
  }
  if (out != nullptr) {
    timespec now{};
    ToTimespec(PluginClock::Now().realNs, &now);
    out->tv_sec = now.tv_sec;
    out->tv_usec = static_cast<suseconds_t>(now.tv_nsec / 1000);
  }
  return 0;
}

time_t VirtualTime(time_t* out) {
  // Floor division keeps a negative virtual time in the earlier second, as ToTimespec does.
  const auto seconds = static_cast<time_t>(FloorDivide(PluginClock::Now().realNs, kNsPerSecond));
  if (out != nullptr) *out = seconds;
  return seconds;
}

int VirtualTimespecGet(timespec* out, int base) {
  // Only TIME_UTC is virtual; returning the base is the success value timespec_get uses.
  if (base != TIME_UTC) return timespec_get(out, base);
  ToTimespec(PluginClock::Now().realNs, out);
  return base;
}

std::chrono::steady_clock::time_point VirtualSteadyNow() noexcept {
  // The virtual monotonic zero becomes the steady clock's epoch; the cast loses nothing when the
  // clock counts nanoseconds, as libstdc++'s does.
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::nanoseconds(PluginClock::Now().monotonicNs)));
}

std::chrono::system_clock::time_point VirtualSystemNow() noexcept {
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::nanoseconds(PluginClock::Now().realNs)));
}

// The type and symbol fields of a relocation's info word for this word size.
#if __ELF_NATIVE_CLASS == 64
uint32_t RelocationType(uint64_t info) {
  return static_cast<uint32_t>(ELF64_R_TYPE(info));
}
size_t RelocationSymbol(uint64_t info) {
  return static_cast<size_t>(ELF64_R_SYM(info));
}
#else
uint32_t RelocationType(uint32_t info) {
  return static_cast<uint32_t>(ELF32_R_TYPE(info));
}
size_t RelocationSymbol(uint32_t info) {
  return static_cast<size_t>(ELF32_R_SYM(info));
}
#endif

// POSIX guarantees that function and object pointers convert.
template <typename Function>
void* Address(Function* function) {
  return reinterpret_cast<void*>(function);
}

// The imports rebound, by symbol; high_resolution_clock is system_clock in libstdc++.
struct Replacement {
  const char* symbol;
  const char* function;  // as reported
  void* address;
};
// The two mangled symbols are libstdc++'s now() of steady_clock and system_clock; `function` is
// the name pushed into the caller's list of rebound functions.
const Replacement kReplacements[] = {
    {"clock_gettime", "clock_gettime", Address(&VirtualClockGettime)},
    {"gettimeofday", "gettimeofday", Address(&VirtualGettimeofday)},
    {"time", "time", Address(&VirtualTime)},
    {"timespec_get", "timespec_get", Address(&VirtualTimespecGet)},
    {"_ZNSt6chrono3_V212steady_clock3nowEv", "std::chrono::steady_clock",
     Address(&VirtualSteadyNow)},
    {"_ZNSt6chrono3_V212system_clock3nowEv", "std::chrono::system_clock",
     Address(&VirtualSystemNow)},
};

// The match is exact; nullptr means the slot is left as the linker filled it.
const Replacement* ReplacementFor(const char* symbol) {
  for (const Replacement& replacement : kReplacements) {
    if (std::strcmp(replacement.symbol, symbol) == 0) return &replacement;
  }
  return nullptr;
}

// Relocations that fill a slot with a symbol's address; absolute ones only with no addend.
struct SlotType {
  uint32_t type;
  bool absolute;
};
// The fallback type matches no relocation of a real processor, so nothing is rebound there.
const SlotType kSlotTypes[] = {
#if defined(__x86_64__)
    {R_X86_64_JUMP_SLOT, false},
    {R_X86_64_GLOB_DAT, false},
    {R_X86_64_64, true},
#elif defined(__aarch64__)
    {R_AARCH64_JUMP_SLOT, false},
    {R_AARCH64_GLOB_DAT, false},
    {R_AARCH64_ABS64, true},
#elif defined(__i386__)
    {R_386_JMP_SLOT, false},
    {R_386_GLOB_DAT, false},
#elif defined(__arm__)
    {R_ARM_JUMP_SLOT, false},
    {R_ARM_GLOB_DAT, false},
#else
    {0xFFFFFFFFu, false},  // no slot relocation known for this processor
#endif
};

const SlotType* SlotTypeFor(uint32_t type) {
  for (const SlotType& known : kSlotTypes) {
    if (known.type == type) return &known;
  }
  return nullptr;
}

// A run of relocations named by the dynamic section.
struct RelocationRun {
  uintptr_t start = 0;
  // A run whose tags are absent keeps zero bytes and is walked as empty.
  size_t bytes = 0;
  bool withAddend = false;
};

struct DynamicTables {
  const ElfW(Sym) * symbols = nullptr;
  const char* strings = nullptr;
  RelocationRun runs[3];  // PLT, RELA, REL
};

// The PLT run takes its entry type from DT_PLTREL; the RELA run always has addends and the REL run
// never does.
DynamicTables ReadDynamic(const link_map* module) {
  // glibc relocates most processors' dynamic entries in place; others keep offsets.
  const auto absolute = [module](ElfW(Addr) value) {
    // A value below the load base is taken as an offset: with l_addr 0x7f0000000000, 0x3e8 becomes
    // 0x7f00000003e8, while an already relocated pointer stays as it is. When l_addr is 0, nothing
    // changes.
    return value < module->l_addr ? value + module->l_addr : value;
  };
  DynamicTables tables;
  RelocationRun& plt = tables.runs[0];
  RelocationRun& rela = tables.runs[1];
  RelocationRun& rel = tables.runs[2];
  rela.withAddend = true;
  // The walk stops at DT_NULL; a repeated tag overwrites the earlier entry.
  for (const ElfW(Dyn)* entry = module->l_ld; entry->d_tag != DT_NULL; ++entry) {
    switch (entry->d_tag) {
      case DT_SYMTAB:
        tables.symbols = reinterpret_cast<const ElfW(Sym)*>(absolute(entry->d_un.d_ptr));
        break;
      case DT_STRTAB:
        tables.strings = reinterpret_cast<const char*>(absolute(entry->d_un.d_ptr));
        break;
      case DT_JMPREL:
        plt.start = absolute(entry->d_un.d_ptr);
        break;
      case DT_PLTRELSZ:
        plt.bytes = entry->d_un.d_val;
        break;
      case DT_PLTREL:
        // Without DT_PLTREL, withAddend stays false and the PLT run is read as Rel entries.
        plt.withAddend = entry->d_un.d_val == DT_RELA;
        break;
      case DT_RELA:
        rela.start = absolute(entry->d_un.d_ptr);
        break;
      case DT_RELASZ:
        rela.bytes = entry->d_un.d_val;
        break;
      case DT_REL:
        rel.start = absolute(entry->d_un.d_ptr);
        break;
      case DT_RELSZ:
        rel.bytes = entry->d_un.d_val;
        break;
      default:
        break;
    }
  }
  return tables;
}

// The pages the dynamic linker made read-only after relocating (RELRO), whole pages only.
struct ReadOnlyPages {
  uintptr_t start = 0;
  uintptr_t end = 0;
};

struct RelroSearch {
  const link_map* module;
  ReadOnlyPages pages;
};

uintptr_t PageSize() {
  return static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
}

// The program header set is matched to the link map by load address and name, where the main
// program's null name compares as ""; returning 1 stops the walk at the match. Both ends are
// rounded down: a RELRO at 0x1e10 of 0x1f0 bytes with 4096-byte pages gives 0x1000 to 0x2000. With
// no PT_GNU_RELRO, the range stays 0 to 0 and no slot counts as locked.
ReadOnlyPages FindReadOnlyPages(const link_map* module) {
  RelroSearch search{module, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* search = static_cast<RelroSearch*>(data);
        const char* name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        const char* wanted = search->module->l_name != nullptr ? search->module->l_name : "";
        if (info->dlpi_addr != search->module->l_addr || std::strcmp(name, wanted) != 0) {
          return 0;
        }
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& header = info->dlpi_phdr[i];
          if (header.p_type != PT_GNU_RELRO) continue;
          const uintptr_t mask = ~(PageSize() - 1);
          search->pages.start = (info->dlpi_addr + header.p_vaddr) & mask;
          search->pages.end = (info->dlpi_addr + header.p_vaddr + header.p_memsz) & mask;
        }
        return 1;
      },
      &search);
  return search.pages;
}

// Only the one page holding the slot is unprotected; a pointer-aligned slot cannot cross a page
// boundary. An unlocked slot is written directly, on the assumption that its page is already
// writable.
bool WriteSlot(void** slot, void* value, bool locked) {
  const auto at = reinterpret_cast<uintptr_t>(slot);
  void* page = reinterpret_cast<void*>(at & ~(PageSize() - 1));
  if (locked && mprotect(page, PageSize(), PROT_READ | PROT_WRITE) != 0) return false;
  *slot = value;
  if (locked) mprotect(page, PageSize(), PROT_READ);
  return true;
}

template <typename Relocation>
void RebindRun(const link_map* module, const DynamicTables& tables, const RelocationRun& run,
               const ReadOnlyPages& readOnly, std::vector<PluginClock::Slot>* slots,
               std::vector<std::string>* functions, std::string* failure) {
  const auto* first = reinterpret_cast<const Relocation*>(run.start);
  const size_t count = run.bytes / sizeof(Relocation);
  for (size_t i = 0; i < count; ++i) {
    const Relocation& relocation = first[i];
    const SlotType* type = SlotTypeFor(RelocationType(relocation.r_info));
    const size_t symbol = RelocationSymbol(relocation.r_info);
    // Symbol 0 is the null symbol and has no name to match.
    if (type == nullptr || symbol == 0) continue;
    if constexpr (std::is_same_v<Relocation, ElfW(Rela)>) {
      if (type->absolute && relocation.r_addend != 0) continue;
    } else {
      if (type->absolute) continue;  // the addend sits in the slot: not ours to judge
    }
    const Replacement* replacement =
        ReplacementFor(tables.strings + tables.symbols[symbol].st_name);
    if (replacement == nullptr) continue;
    // r_offset is relative to the load base, like the slot addresses the linker filled.
    auto** slot = reinterpret_cast<void**>(module->l_addr + relocation.r_offset);
    const auto at = reinterpret_cast<uintptr_t>(slot);
    const bool locked = at >= readOnly.start && at < readOnly.end;
    // The value is read before the write so that RestoreClockImports can put it back.
    void* original = *slot;
    if (!WriteSlot(slot, replacement->address, locked)) {
      *failure = std::string("cannot unlock the slot of ") + replacement->function + ": " +
                 std::strerror(errno);
      // Only the last failure is kept, and the remaining slots are still tried.
      continue;
    }
    slots->push_back({slot, original, locked});
    bool listed = false;
    // A function reached through several slots, such as one PLT slot and one GLOB_DAT slot, is
    // listed once.
    for (const std::string& name : *functions) listed = listed || name == replacement->function;
    if (!listed) functions->push_back(replacement->function);
  }
}

std::string FunctionList() {
  std::string list;
  for (const Replacement& replacement : kReplacements) {
    if (!list.empty()) list += ", ";
    list += replacement.function;
  }
  return list;
}

}  // namespace

// Appends to slots and functions without clearing them. Succeeds when at least one function was
// rebound, even if other slots failed; `reason` is set only on failure.
bool RebindClockImports(void* moduleHandle, std::vector<PluginClock::Slot>* slots,
                        std::vector<std::string>* functions, std::string* reason) {
  link_map* module = nullptr;
  if (moduleHandle == nullptr || dlinfo(moduleHandle, RTLD_DI_LINKMAP, &module) != 0 ||
      module == nullptr) {
    // With a null handle, dlerror may have nothing to report, hence the "no module" text.
    const char* why = dlerror();
    *reason =
        std::string("cannot read the module's link map: ") + (why != nullptr ? why : "no module");
    return false;
  }
  const DynamicTables tables = ReadDynamic(module);
  if (tables.symbols == nullptr || tables.strings == nullptr) {
    *reason = "the module has no dynamic symbol table";
    return false;
  }
  const ReadOnlyPages readOnly = FindReadOnlyPages(module);
  std::string failure;
  if (tables.runs[0].withAddend) {
    RebindRun<ElfW(Rela)>(module, tables, tables.runs[0], readOnly, slots, functions, &failure);
  } else {
    RebindRun<ElfW(Rel)>(module, tables, tables.runs[0], readOnly, slots, functions, &failure);
  }
  RebindRun<ElfW(Rela)>(module, tables, tables.runs[1], readOnly, slots, functions, &failure);
  RebindRun<ElfW(Rel)>(module, tables, tables.runs[2], readOnly, slots, functions, &failure);
  if (!functions->empty()) return true;
  *reason = !failure.empty() ? failure : "it imports none of " + FunctionList();
  return false;
}

void RestoreClockImports(const std::vector<PluginClock::Slot>& slots) {
  for (const PluginClock::Slot& slot : slots) WriteSlot(slot.address, slot.original, slot.locked);
}

}  // namespace vtool
