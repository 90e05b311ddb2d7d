# A standard Modbus RTU peer for the end-to-end tests: a pymodbus RTU server
# at address 1 on a pseudo-terminal, linked as COM1 in the directory given.
# Holding registers 0 to 199 (100 to 104 hold 1, 2, 0xFFFF, 0x8000, 5); a
# read past them draws exception 2. Two pseudo-terminals joined by a relay:
# the server opens one, the program the other (through COM1).
import os, sys, threading, select, tty
from pymodbus.server import StartSerialServer
from pymodbus.datastore import ModbusSequentialDataBlock, ModbusSlaveContext, ModbusServerContext
from pymodbus.transaction import ModbusRtuFramer

d = sys.argv[1]
ma, sa = os.openpty(); mb, sb = os.openpty()
for fd in (sa, sb): tty.setraw(fd)
pa = os.ttyname(sa); pb = os.ttyname(sb)
link = os.path.join(d, "COM1")
if os.path.lexists(link): os.remove(link)
os.symlink(pb, link)
def relay():
    while True:
        r, _, _ = select.select([ma, mb], [], [])
        for fd in r:
            try: data = os.read(fd, 4096)
            except OSError: continue
            os.write(mb if fd == ma else ma, data)
threading.Thread(target=relay, daemon=True).start()
regs = [0] * 200
regs[100:105] = [1, 2, 0xFFFF, 0x8000, 5]
store = ModbusSlaveContext(hr=ModbusSequentialDataBlock(0, regs), zero_mode=True)
ctx = ModbusServerContext(slaves={1: store}, single=False)
print("ready", pb, flush=True)
StartSerialServer(context=ctx, framer=ModbusRtuFramer, port=pa, baudrate=9600, bytesize=8, parity="N", stopbits=2, timeout=0.005)
