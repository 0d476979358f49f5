// A SCSI library of the vendor's name that exports none of the program's
// names for its entry points: what another library, or a version of the
// vendor's with other functions, looks like to the program. Every export is
// this one function (ForeignScsiLibrary.def names them); none is ever called.
extern "C" int Unused() {
    return -1;
}
