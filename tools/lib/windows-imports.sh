# Sourced by tools/test-windows: the functions a Windows program imports
# against those Windows 7 has (tools/lib/windows7-imports.txt). mingw-w64's
# _WIN32_WINNT does not keep every newer call out of a build: a header may
# declare it whatever the version asked for, and the static runtime's own
# calls are not guarded by it at all.
#   imports_of EXE
#       prints each function EXE imports as "DLL FUNCTION" (by
#       x86_64-w64-mingw32-objdump -p), an import by ordinal as "DLL #N".
#   imports_listed
#       the same from objdump's listing on standard input.
#   imports_newer_than_windows7 [LIST]
#       reads imports_of's lines on standard input, prints those LIST (the
#       committed list by default) does not hold, each with the first
#       Windows that has it where it is one of the newer functions mingw-w64
#       is known to call; returns 1 when there is any.

imports_of() {
  x86_64-w64-mingw32-objdump -p "$1" | imports_listed
}

# The import tables of `objdump -p` on standard input, as imports_of prints
# them. binutils before 2.41 writes an import by name as "VMA HINT NAME" and
# one by ordinal as "VMA ORDINAL <none>"; later ones give each row an
# ordinal column: "VMA <none> HINT NAME" and "VMA ORDINAL <none> <none>". A
# row of any other shape is printed as unread, which no list holds.
imports_listed() {
  awk '
    /^\tDLL Name: / { dll = $3; next }
    /^$/ { next }
    /^\t? *vma: / { next }
    dll && /^\t[0-9a-f]+[\t ]/ {
      if (NF == 4 && $2 == "<none>" && $4 != "<none>") print dll, $4
      else if (NF == 4 && $3 == "<none>" && $4 == "<none>") print dll, "#" $2 + 0
      else if (NF == 3 && $3 == "<none>") print dll, "#" $2 + 0
      else if (NF == 3) print dll, $3
      else print dll, "unread: " $0
      next
    }
    !/^\t/ { dll = "" }'
}

imports_newer_than_windows7() {
  local list=${1:-tools/lib/windows7-imports.txt} dll name line found=0
  local -A known=()
  while read -r line; do known[${line,,}]=1; done < <(matching -v '^(#|$)' "$list")
  # Newer functions a mingw-w64 build may take in (its headers declare them
  # for any _WIN32_WINNT, or its runtime calls them), with their Windows.
  local -A newer=(
    [GetSystemTimePreciseAsFileTime]="Windows 8" [CreateFile2]="Windows 8"
    [GetCurrentThreadStackLimits]="Windows 8" [WaitOnAddress]="Windows 8"
    [WakeByAddressSingle]="Windows 8" [WakeByAddressAll]="Windows 8"
    [PrefetchVirtualMemory]="Windows 8" [SetThreadInformation]="Windows 8"
    [GetProcessMitigationPolicy]="Windows 8" [SetProcessMitigationPolicy]="Windows 8"
    [SetThreadDescription]="Windows 10 1607" [GetThreadDescription]="Windows 10 1607"
    [VirtualAlloc2]="Windows 10 1803" [MapViewOfFile3]="Windows 10 1803"
    [GetSystemCpuSetInformation]="Windows 10" [GetTempPath2W]="Windows 11"
  )
  while read -r dll name; do
    [ -n "${known["${dll,,} ${name,,}"]:-}" ] && continue
    found=1
    echo "$dll $name: not in Windows 7's $dll${newer[$name]:+ (it needs ${newer[$name]})}"
  done
  return $((found == 0 ? 0 : 1))
}
