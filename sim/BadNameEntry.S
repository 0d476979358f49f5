/* The export table of bin/shapes/bad-name-entry/P2pdSCSICommon.dll: the
 * plain names of the SCSI stand-in (sim/ScsiLibrary.cpp), after a first
 * entry of the name table whose address lies far beyond the image. The
 * tool must skip that one entry and take the three that follow. GNU's
 * linker makes a .edata section of its input the library's export table.
 */
#ifdef __i386__
#define SYMBOL(name) _##name
#else
#define SYMBOL(name) name
#endif

    .section .edata, "dr"
    .long 0                        /* characteristics */
    .long 0                        /* time stamp */
    .short 0, 0                    /* version */
    .rva library_name
    .long 1                        /* ordinal base */
    .long 4                        /* addresses */
    .long 4                        /* names */
    .rva addresses, names, ordinals
addresses:
    .rva SYMBOL(GetBridgeCDROMHandle), SYMBOL(GetBridgeCDROMHandle)
    .rva SYMBOL(Scsi_I2CM_Read), SYMBOL(Scsi_I2CM_Write)
names:
    .long 0x7ffffff0               /* no name there */
    .rva search_name, read_name, write_name
ordinals:
    .short 0, 1, 2, 3
library_name:
    .asciz "P2pdSCSICommon.dll"
search_name:
    .asciz "GetBridgeCDROMHandle"
read_name:
    .asciz "Scsi_I2CM_Read"
write_name:
    .asciz "Scsi_I2CM_Write"
