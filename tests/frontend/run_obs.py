#!/usr/bin/env python3
"""Runs the installed OBS Studio front end with Zumari, the way a user meets it.

In a temporary home (HOME and every XDG folder point into it, so no real user's files are
touched) it writes an OBS configuration that skips the first-run dialogs, installs the
module file and its data folder in the per-user plug-in folder
(~/.config/obs-studio/plugins/Kelvora/{bin/64bit,data}) with the probe module beside it,
starts its own Xvfb and `obs`, and lets the probe (FrontendProbe.cpp) play the user's
part. Then it checks the probe's findings, OBS's own log, the exit status and the crash
folder.

--role host   the module built for the front end's Qt: its "Open" opens one "Zumari"
              window; a screenshot is kept
--role other  a module built for the other Qt major version: "Open" logs one warning and
              opens nothing

--language LOCALE  OBS's interface language (default en-US); the probe's checks are the
              same in every language

Of the --module files, the one whose Qt major version fits the role is used; none fits:
skipped (exit 77). Artifacts (OBS log, probe findings, screenshot) go to --out.

--cost SECONDS (with --role host) measures what the open window costs OBS's GUI thread
(/proc/<pid>/task/<tid>/stat, utime + stime) over spans of SECONDS of wall time, the tone
playing throughout: the window never opened, open on the home page, on the Sound tab, on
the effects tab, and closed again. Each span is printed and written to cost.tsv in --out,
with the X server's CPU over the same span, the window's paint events and its ticks; the
widgets that painted the most pixels in each span go to paints.tsv, and a picture of the
window at each page beside them (cost_<page>.png). It is a measurement,
not a timed test: nothing is checked against the figures. bench/frontend/window_cost.py
runs it in rounds.
"""

import argparse
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
SCREEN = (1600, 1000)
PROBE = "kelvora_frontend_probe"


def qt_major(path):
    """The Qt major version an ELF file links, read from its dependency names."""
    with open(path, "rb") as f:
        found = re.search(rb"libQt([56])(?:Core|Widgets)\.so", f.read())
    return int(found.group(1)) if found else None


def listing(folder):
    """Every file below a folder with its size and modification time."""
    out = []
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            try:
                st = os.stat(path)
                out.append((path, st.st_size, st.st_mtime_ns))
            except OSError:
                pass
    return sorted(out)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def write_obs_config(config, language):
    """A configuration as after a first run, in the given interface language: no
    auto-configuration wizard, no tray icon, no remote-control server, a low frame rate so
    that two cores stay free."""
    obs = os.path.join(config, "obs-studio")
    # LastVersion: 29.0.2 as major << 24 | minor << 16 | patch.
    write(os.path.join(obs, "global.ini"), """[General]
FirstRun=true
LastVersion=486539266
Language=%s
Pre19Defaults=false
Pre21Defaults=false
Pre23Defaults=false
Pre24.1Defaults=false
EnableAutoUpdates=false

[Basic]
Profile=Zumari test
ProfileDir=Zumari_test
SceneCollection=Zumari test
SceneCollectionFile=Zumari_test
ConfigOnNewProfile=false

[BasicWindow]
SysTrayEnabled=false
SysTrayWhenStarted=false
SysTrayMinimizeToTray=false
WarnBeforeStartingStream=false
WarnBeforeStoppingStream=false
WarnBeforeStoppingRecord=false

[OBSWebSocket]
FirstLoad=false
ServerEnabled=false
AlertsEnabled=false
""" % language)
    write(os.path.join(obs, "basic", "profiles", "Zumari_test", "basic.ini"), """[General]
Name=Zumari test

[Video]
BaseCX=1280
BaseCY=720
OutputCX=1280
OutputCY=720
FPSType=1
FPSInt=10

[Audio]
SampleRate=48000
ChannelSetup=Stereo
""")


def install_plugin(config, name, module_file, data_folder):
    """The per-user layout that scripts/install.sh gives: plugins/<name>/bin/64bit and data."""
    base = os.path.join(config, "obs-studio", "plugins", name)
    os.makedirs(os.path.join(base, "bin", "64bit"))
    shutil.copy2(module_file, os.path.join(base, "bin", "64bit", name + ".so"))
    if data_folder:
        shutil.copytree(data_folder, os.path.join(base, "data"))
    else:
        os.makedirs(os.path.join(base, "data"))


def start_xvfb():
    """An X server of our own; -displayfd lets it choose a free display number, so runs
    side by side do not race for one."""
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        return None, None
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        [xvfb, "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN,
         "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip():
        server.kill()
        server.wait()
        return None, None
    return server, ":" + number.decode().strip()


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


class Report:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, ok, name, detail=""):
        print("%s  %s%s" % ("ok  " if ok else "FAIL", name, (": " + detail) if detail else ""))
        if ok:
            self.passed += 1
        else:
            self.failed += 1
        return ok


def strip_time(line):
    """OBS's log lines start with the time of day: "12:34:56.789: text"."""
    return re.sub(r"^\d\d:\d\d:\d\d\.\d\d\d: ", "", line.rstrip("\n"))


def check_log(report, log_lines, role):
    kelvora = [l for l in log_lines if l.startswith("[Kelvora]")]
    expected = ["[Kelvora] audio filter registered", "[Kelvora] Plugin loaded (v1.0.0)",
                "[Kelvora] filter created (sr=48000 ch=2)", "[Kelvora] filter destroyed",
                "[Kelvora] Plugin unloaded"]
    at = 0
    for line in kelvora:
        if at < len(expected) and line == expected[at]:
            at += 1
    report.check(at == len(expected), "log holds the module's lines in order",
                 "missing from %r; module lines: %r" % (expected[at], kelvora) if at < len(expected) else "")
    for line in expected:
        report.check(kelvora.count(line) == 1, "log line once: " + line, "%d times" % kelvora.count(line))
    warnings = [l for l in kelvora if l.startswith("[Kelvora] cannot open the window")]
    if role == "other":
        report.check(len(warnings) == 1, "one warning line", repr(warnings))
    else:
        report.check(not warnings, "no warning line", repr(warnings))

    loaded = []
    if "  Loaded Modules:" in log_lines:
        start = log_lines.index("  Loaded Modules:") + 1
        for line in log_lines[start:]:
            if not line.startswith("    "):
                break
            loaded.append(line.strip())
    for name in ("Kelvora.so", PROBE + ".so"):
        report.check(name in loaded, "OBS lists the loaded module " + name)
    failed = [l for l in log_lines if re.search(r"(?i)fail", l) and ("Kelvora" in l or PROBE in l)]
    report.check(not failed, "no load failure of our modules", repr(failed))
    report.check(any("==== Shutting down" in l for l in log_lines), "OBS logged its shutdown")
    leaks = [l for l in log_lines if l.startswith("Number of memory leaks:")]
    report.check(leaks == ["Number of memory leaks: 0"], "no leaks of host memory", repr(leaks))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--role", choices=("host", "other"), required=True)
    parser.add_argument("--obs", default="obs")
    parser.add_argument("--probe", required=True)
    parser.add_argument("--data", required=True, help="the module's data folder")
    parser.add_argument("--module", action="append", default=[])
    parser.add_argument("--out", required=True)
    parser.add_argument("--language", default="en-US", help="OBS's interface language (en-US, ja-JP, ...)")
    parser.add_argument("--timeout", type=float, default=120.0)
    parser.add_argument("--cost", type=float, default=0.0, metavar="SECONDS",
                        help="measure the window's cost on OBS's GUI thread in spans of SECONDS")
    parser.add_argument("--tour", help="a folder: walk the whole diagnosis in the window and take "
                        "a screenshot at each page (for a look by eye)")
    parser.add_argument("--settings", help="a folder whose files (settings.json, settings.json.bak, ...) "
                        "the temporary home's Kelvora settings folder starts with: to see how the window "
                        "meets a given, say damaged, settings file (the window must then tell of it)")
    args = parser.parse_args()

    obs = shutil.which(args.obs)
    if not obs:
        print("skipped: OBS Studio (%s) is not installed" % args.obs)
        return SKIPPED
    host_major = qt_major(obs)
    for module in args.module:
        if not os.path.isfile(module):
            print("FAIL  module file not found: %s (build it, or leave KELVORA_OTHER_QT_MODULE empty)" % module)
            return 1
    fitting = [m for m in args.module if (qt_major(m) == host_major) == (args.role == "host")]
    if not fitting:
        print("skipped: no module built for %s Qt (OBS uses Qt %s; given: %s)" % (
            "the host's" if args.role == "host" else "the other", host_major,
            ", ".join("%s (Qt %s)" % (m, qt_major(m)) for m in args.module) or "none"))
        return SKIPPED
    module = fitting[0]
    print("OBS %s uses Qt %s; module %s uses Qt %s" % (obs, host_major, module, qt_major(module)))

    real_home = os.environ.get("HOME", "")
    real_config = os.environ.get("XDG_CONFIG_HOME") or os.path.join(real_home, ".config")
    real_folders = [os.path.join(real_config, "obs-studio"), os.path.join(real_config, "Kelvora")]
    real_before = [listing(f) for f in real_folders]

    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    home = tempfile.mkdtemp(prefix="kelvora-obs-")
    server = None
    report = Report()
    try:
        config = os.path.join(home, ".config")
        runtime = os.path.join(home, "runtime")
        for folder in (config, runtime):
            os.makedirs(folder, mode=0o700)
        write_obs_config(config, args.language)
        install_plugin(config, "Kelvora", module, args.data)
        install_plugin(config, PROBE, args.probe, None)
        if args.settings:
            shutil.copytree(args.settings, os.path.join(config, "Kelvora"))

        server, display = start_xvfb()
        if not server:
            print("skipped: no Xvfb to run OBS Studio on")
            return SKIPPED

        results = os.path.join(args.out, "probe.txt")
        screenshot = os.path.join(args.out, "screen.png")
        env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "XDG_", "WAYLAND", "DBUS_"))
               and k.lower() not in ("display", "xauthority", "session_manager", "lc_all", "language", "no_proxy")}
        env.update({
            "DISPLAY": display, "HOME": home, "XDG_CONFIG_HOME": config,
            "XDG_CACHE_HOME": os.path.join(home, ".cache"), "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_STATE_HOME": os.path.join(home, ".local", "state"), "XDG_RUNTIME_DIR": runtime,
            "LANG": "C.UTF-8",
            # OBS fetches service lists at start; a closed port on this machine answers
            # instead of any outside host.
            "http_proxy": "http://127.0.0.1:9", "https_proxy": "http://127.0.0.1:9",
            "HTTP_PROXY": "http://127.0.0.1:9", "HTTPS_PROXY": "http://127.0.0.1:9",
            "ALL_PROXY": "http://127.0.0.1:9", "all_proxy": "http://127.0.0.1:9",
            "KELVORA_PROBE_RESULT": results,
            "KELVORA_PROBE_EXPECT": "window" if args.role == "host" else "warning",
            "KELVORA_PROBE_SCREENSHOT": screenshot,
        })
        if args.cost > 0:
            env["KELVORA_PROBE_COST"] = "%g" % args.cost
            env["KELVORA_PROBE_XSERVER"] = str(server.pid)
        if args.settings:
            env["KELVORA_PROBE_SETTINGS_NOTICE"] = "1"
        if args.tour:
            os.makedirs(args.tour, exist_ok=True)
            env["KELVORA_PROBE_TOUR"] = os.path.abspath(args.tour)
        started = time.monotonic()
        with open(os.path.join(args.out, "obs-output.txt"), "wb") as output:
            process = subprocess.Popen([obs, "--multi", "--disable-missing-files-check", "--disable-updater"],
                                       cwd=home, env=env, stdout=output, stderr=subprocess.STDOUT)
            try:
                status = process.wait(timeout=args.timeout + 5 * (args.cost + 2.0))
                timed_out = False
            except subprocess.TimeoutExpired:
                process.kill()
                status = process.wait()
                timed_out = True
        elapsed = time.monotonic() - started

        report.check(not timed_out, "OBS quit by itself", "%.1f s" % elapsed)
        report.check(status == 0, "OBS exit status 0", "status %d" % status if status >= 0
                     else "killed by signal %s" % signal.Signals(-status).name)

        findings = open(results, encoding="utf-8").read().splitlines() if os.path.exists(results) else []
        for line in findings:
            fields = line.split("\t")
            if fields[0] in ("ok", "FAIL"):
                report.check(fields[0] == "ok", "probe: " + fields[1], fields[2] if len(fields) > 2 else "")
        report.check("finished" in findings, "probe ran the whole scenario")
        costs = [line.split("\t")[1:] for line in findings if line.startswith("cost\t")]
        if costs:
            with open(os.path.join(args.out, "cost.tsv"), "w", encoding="utf-8") as table:
                table.write("state\twall_s\tgui_cpu_s\txserver_cpu_s\tpaints\tticks\n")
                for fields in costs:
                    table.write("\t".join(fields) + "\n")
            with open(os.path.join(args.out, "paints.tsv"), "w", encoding="utf-8") as table:
                table.write("state\tclass\tname\ttext\tgeometry\tcached\tpaints\tpixels\n")
                for line in findings:
                    if line.startswith("paints\t"):
                        table.write(line.split("\t", 1)[1] + "\n")
            for state, wall, gui, xserver, paints, ticks in costs:
                wall = float(wall)
                print("cost  %-12s GUI thread %5.1f %% of a core, X server %5.1f %%, %4.0f paints/s, %3.0f ticks/s" % (
                    state, 100.0 * float(gui) / wall, 100.0 * float(xserver) / wall, int(paints) / wall,
                    int(ticks) / wall))
        for line in findings:
            fields = line.split("\t")
            if fields[0] == "log":
                print("      module log (level %s): %s" % (fields[1], fields[2]))
            elif fields[0] == "told":
                print("      the window told: %s" % fields[1])

        logs_folder = os.path.join(config, "obs-studio", "logs")
        logs = sorted(os.listdir(logs_folder)) if os.path.isdir(logs_folder) else []
        if report.check(len(logs) == 1, "one OBS log", repr(logs)):
            shutil.copy2(os.path.join(logs_folder, logs[0]), os.path.join(args.out, "obs.log"))
            with open(os.path.join(logs_folder, logs[0]), encoding="utf-8", errors="replace") as f:
                check_log(report, [strip_time(l) for l in f], args.role)
        crashes = os.path.join(config, "obs-studio", "crashes")
        crash_files = os.listdir(crashes) if os.path.isdir(crashes) else []
        for name in crash_files:
            shutil.copy2(os.path.join(crashes, name), os.path.join(args.out, name))
        report.check(not crash_files, "no crash report", repr(crash_files))

        size = png_size(screenshot) if os.path.exists(screenshot) else None
        report.check(size == SCREEN, "screenshot of the whole screen", "%s: %s" % (screenshot, size))
        report.check([listing(f) for f in real_folders] == real_before, "real user's settings untouched",
                     " ".join(real_folders))
    finally:
        if server:
            server.terminate()
            server.wait()
        shutil.rmtree(home, ignore_errors=True)

    print("frontend: %d passed, %d failed" % (report.passed, report.failed))
    if report.failed:
        print("artifacts: " + args.out)
    return 1 if report.failed else 0


if __name__ == "__main__":
    sys.exit(main())
