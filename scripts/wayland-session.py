#!/usr/bin/env python3
"""The D-Bus side of scripts/wayland.sh, in the compositor's own session.

  wayland-session.py mutter-ready SCALE   # 0 once mutter's display is up at the scale SCALE
  wayland-session.py kwin-ready           # 0 once KWin answers on the bus
  wayland-session.py screenshot FILE      # the whole output at its device pixels, as PNG

The screenshot comes from the compositor named in VELKARI_COMPOSITOR: Weston's screenshooter, KWin's
ScreenShot2 interface (a raw image through a pipe), or a frame of mutter's screencast of the monitor
through PipeWire (GStreamer's pipewiresrc). Exits 3 where the compositor offers no way (KWin 6
compositing without OpenGL).
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib


def bus():
    import dbus
    return dbus, dbus.SessionBus()


def mutter_ready(scale):
    dbus, session = bus()
    config = dbus.Interface(session.get_object('org.gnome.Mutter.DisplayConfig', '/org/gnome/Mutter/DisplayConfig'),
                            'org.gnome.Mutter.DisplayConfig')
    serial, monitors, logical, _ = config.GetCurrentState()
    if not monitors or not logical:
        return 1
    if all(abs(float(lm[2]) - scale) < 0.01 for lm in logical):
        return 0
    # One monitor, its current mode, at the scale it offers nearest SCALE (1.25 comes as 1.2500…);
    # temporary (method 1), nothing written to disk.
    connector = monitors[0][0][0]
    mode = next((m for m in monitors[0][1] if m[6].get('is-current')), monitors[0][1][0])
    offered = min((float(s) for s in mode[5]), key=lambda s: abs(s - scale), default=scale)
    if abs(offered - scale) >= 0.01:
        print(f'wayland-session.py: mutter offers no scale {scale} for {mode[0]}: {list(map(float, mode[5]))}', file=sys.stderr)
        return 1
    config.ApplyMonitorsConfig(serial, dbus.UInt32(1),
                               [(0, 0, dbus.Double(offered), dbus.UInt32(0), True, [(connector, mode[0], dbus.Dictionary({}, signature='sv'))])],
                               dbus.Dictionary({}, signature='sv'))
    return 1  # ready at the next look


def kwin_ready():
    dbus, session = bus()
    return 0 if session.name_has_owner('org.kde.KWin') else 1


def write_png(path, width, height, rgb):
    rows = b''.join(b'\0' + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(rows, 1)) + chunk(b'IEND', b''))


def kwin_screenshot(path):
    dbus, session = bus()
    # KWin 6 takes pictures only in its screenshot effect, which needs OpenGL: without a GPU device
    # (a headless machine) it composites with QPainter and has none to offer.
    effects = dbus.Interface(session.get_object('org.kde.KWin', '/Effects'), 'org.freedesktop.DBus.Properties')
    if 'screenshot' not in effects.Get('org.kde.kwin.Effects', 'loadedEffects'):
        compositing = dbus.Interface(session.get_object('org.kde.KWin', '/Compositor'), 'org.freedesktop.DBus.Properties')
        kind = compositing.Get('org.kde.kwin.Compositing', 'compositingType')
        print(f'wayland-session.py: KWin gives no picture of itself here (its screenshot effect is not loaded; compositing: {kind})',
              file=sys.stderr)
        return 3
    shot = dbus.Interface(session.get_object('org.kde.KWin', '/org/kde/KWin/ScreenShot2'), 'org.kde.KWin.ScreenShot2')
    read, write = os.pipe()
    meta = shot.CaptureActiveScreen({'native-resolution': True, 'include-cursor': False}, dbus.types.UnixFd(write))
    os.close(write)
    data = bytearray()
    while True:
        part = os.read(read, 1 << 20)
        if not part:
            break
        data += part
    os.close(read)
    width, height, stride, fmt = int(meta['width']), int(meta['height']), int(meta['stride']), int(meta['format'])
    rgb = bytearray(width * height * 3)
    # QImage formats: 4, 5, 6 are 0xAARRGGBB words (B, G, R, A in memory); 16, 17, 18 are R, G, B, A bytes.
    order = {4: (2, 1, 0), 5: (2, 1, 0), 6: (2, 1, 0), 16: (0, 1, 2), 17: (0, 1, 2), 18: (0, 1, 2)}.get(fmt)
    if order is None:
        print(f'wayland-session.py: KWin sent an image of format {fmt}', file=sys.stderr)
        return 1
    for y in range(height):
        row = data[y * stride:y * stride + width * 4]
        out = memoryview(rgb)[y * width * 3:(y + 1) * width * 3]
        for i, c in enumerate(order):
            out[i::3] = row[c::4]
    write_png(path, width, height, bytes(rgb))
    return 0


def mutter_screenshot(path):
    # A screencast of the monitor (cursor hidden), one frame of it through GStreamer's pipewiresrc.
    import dbus.mainloop.glib
    from gi.repository import GLib
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    dbus, session = bus()
    name = 'org.gnome.Mutter.ScreenCast'
    cast = dbus.Interface(session.get_object(name, '/org/gnome/Mutter/ScreenCast'), name)
    cast_session = dbus.Interface(session.get_object(name, cast.CreateSession({})), name + '.Session')
    stream = cast_session.RecordMonitor('', {'cursor-mode': dbus.UInt32(0)})
    loop = GLib.MainLoop()
    nodes = []

    def added(node):
        nodes.append(int(node))
        loop.quit()
    session.add_signal_receiver(added, 'PipeWireStreamAdded', name + '.Stream', path=stream)
    cast_session.Start()
    GLib.timeout_add(10000, loop.quit)
    loop.run()
    try:
        if not nodes:
            print('wayland-session.py: mutter started no screencast stream', file=sys.stderr)
            return 1
        run = subprocess.run(['gst-launch-1.0', '-q', 'pipewiresrc', f'path={nodes[0]}', 'num-buffers=1', 'always-copy=true', '!',
                              'videoconvert', '!', 'video/x-raw,format=RGB', '!', 'pngenc', '!', 'filesink', f'location={path}'],
                             timeout=20)
        return 0 if run.returncode == 0 and os.path.getsize(path) > 0 else 1
    finally:
        cast_session.Stop()


def weston_screenshot(path):
    folder = tempfile.mkdtemp()
    try:
        subprocess.run(['weston-screenshooter'], cwd=folder, check=True)
        shots = sorted(f for f in os.listdir(folder) if f.endswith('.png'))
        if not shots:
            return 1
        shutil.move(os.path.join(folder, shots[0]), path)
        return 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main(argv):
    if len(argv) >= 2 and argv[0] == 'mutter-ready':
        return mutter_ready(float(argv[1]))
    if argv == ['kwin-ready']:
        return kwin_ready()
    if len(argv) == 2 and argv[0] == 'screenshot':
        compositor = os.environ.get('VELKARI_COMPOSITOR', 'weston')
        if compositor == 'weston':
            return weston_screenshot(argv[1])
        if compositor == 'kwin':
            return kwin_screenshot(argv[1])
        if compositor == 'mutter':
            return mutter_screenshot(argv[1])
        print(f'wayland-session.py: no screenshot on {compositor}', file=sys.stderr)
        return 3
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    try:
        sys.exit(main(sys.argv[1:]))
    except Exception as e:  # the bus or the compositor not there yet: not ready
        print(f'wayland-session.py: {e}', file=sys.stderr)
        sys.exit(1)
