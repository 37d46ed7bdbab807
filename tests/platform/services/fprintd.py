'''A stand-in for fprintd, the desktop's fingerprint service, as a python-dbusmock template

The Manager (/net/reactivated/Fprint/Manager) lists the devices added with AddDevice; a device
answers the calls of a verification (Claim, ListEnrolledFingers, VerifyStart, VerifyStop, Release)
with the errors fprintd gives. What a test decides, on the Mock interface of the Manager:

  AddDevice(name, num_enroll_stages, scan_type) -> device path
  SetEnrolledFingers(device path, fingers)
  SetVerifyResults(device path, results): the VerifyStatus signals VerifyStart sends, in order;
      none keeps the verification waiting for a finger

The calls each device got are in its Mock interface's GetMethodCalls.
'''

import dbus

from dbusmock import MOCK_IFACE, mockobject

BUS_NAME = 'net.reactivated.Fprint'
MAIN_OBJ = '/net/reactivated/Fprint/Manager'
MAIN_IFACE = 'net.reactivated.Fprint.Manager'
SYSTEM_BUS = True

DEVICE_IFACE = 'net.reactivated.Fprint.Device'
ERROR = 'net.reactivated.Fprint.Error.'
FINAL_RESULTS = ('verify-match', 'verify-no-match', 'verify-disconnected', 'verify-unknown-error')


def load(mock, _parameters):
    mock.devices = []
    mock.AddMethods(MAIN_IFACE, [
        ('GetDevices', '', 'ao', 'ret = self.devices'),
        ('GetDefaultDevice', '', 'o', get_default_device),
    ])


def fail(name, message):
    raise dbus.exceptions.DBusException(message, name=ERROR + name)


def get_default_device(manager):
    if not manager.devices:
        fail('NoSuchDevice', 'No devices available')
    return manager.devices[0]


def claim(device, _username):
    if device.claimed:
        fail('AlreadyInUse', 'Device was already claimed')
    device.claimed = True


def release(device):
    if not device.claimed:
        fail('ClaimDevice', 'Device was not claimed before use')
    device.claimed = False
    device.verifying = False


def list_enrolled_fingers(device, _username):
    if not device.fingers:
        fail('NoEnrolledPrints', 'No fingerprints enrolled')
    return device.fingers


def verify_start(device, _finger):
    if not device.claimed:
        fail('ClaimDevice', 'Device was not claimed before use')
    if device.verifying:
        fail('AlreadyInUse', 'Verification already in progress')
    if not device.fingers:
        fail('NoEnrolledPrints', 'No fingerprints enrolled')
    device.verifying = True
    device.EmitSignal(DEVICE_IFACE, 'VerifyFingerSelected', 's', ['any'])
    for result in device.results:
        device.EmitSignal(DEVICE_IFACE, 'VerifyStatus', 'sb', [result, result in FINAL_RESULTS])


def verify_stop(device):
    if not device.verifying:
        fail('NoActionInProgress', 'No verification in progress')
    device.verifying = False


@dbus.service.method(MOCK_IFACE, in_signature='sis', out_signature='o')
def AddDevice(manager, name, num_enroll_stages, scan_type):
    path = f'/net/reactivated/Fprint/Device/{len(manager.devices)}'
    manager.AddObject(path, DEVICE_IFACE, {
        'name': dbus.String(name, variant_level=1),
        'num-enroll-stages': dbus.Int32(num_enroll_stages, variant_level=1),
        'scan-type': dbus.String(scan_type, variant_level=1),
    }, [
        ('Claim', 's', '', claim),
        ('Release', '', '', release),
        ('ListEnrolledFingers', 's', 'as', list_enrolled_fingers),
        ('VerifyStart', 's', '', verify_start),
        ('VerifyStop', '', '', verify_stop),
    ])
    device = mockobject.objects[path]
    device.claimed = False
    device.verifying = False
    device.fingers = []
    device.results = []
    manager.devices.append(dbus.ObjectPath(path))
    return path


@dbus.service.method(MOCK_IFACE, in_signature='oas', out_signature='')
def SetEnrolledFingers(_manager, device_path, fingers):
    mockobject.objects[device_path].fingers = dbus.Array(fingers, signature='s')


@dbus.service.method(MOCK_IFACE, in_signature='oas', out_signature='')
def SetVerifyResults(_manager, device_path, results):
    mockobject.objects[device_path].results = [str(r) for r in results]
