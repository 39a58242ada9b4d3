// Point files of a series: two columns of doubles (x, y), one row a point, as a NumPy .npy
// file or as CSV text, so that Python reads them directly (numpy.load, numpy.loadtxt with
// delimiter=',' and skiprows=1, pandas.read_csv) and writes files these readers accept.
//
// Contents
//   1. TSeriesColumns, the points read from a file
//   2. .npy: write and read
//   3. CSV: write and read
//
// .npy. Written as format version 1.0: the magic "\x93NUMPY", version 1.0, a little-endian
// 16-bit header length and the header dict
//   {'descr': '<f8', 'fortran_order': False, 'shape': (N, 2), }
// followed by the spare spaces numpy leaves for growing the first axis, space padding and a
// newline, so that the data starts at byte 128, a multiple of 64; then N rows of x and y as
// little-endian float64, 16 bytes a point. The reader takes versions 1.0, 2.0 and 3.0 (the
// latter two have a 32-bit header length), a header dict with exactly the keys 'descr',
// 'fortran_order' and 'shape' in any order, fortran_order True or False (True: all x, then
// all y), and only the type '<f8' and a shape (N, 2). It raises EZEFRIroveError with the
// reason for a bad magic string or version, a header that does not fit the file or cannot be
// read as such a dict, big-endian float64 ('>f8') or any other type, another shape, and a
// shape whose N * 16 bytes of data differ from what follows the header. Counts are checked
// against the stream's size before anything is allocated.
//
// CSV. Written as a line "x,y" and one line "x,y" per point, each number in its shortest form
// that reads back to the same double (NaN as "nan", infinities as "inf" and "-inf"); the
// text round-trips exactly. The reader skips empty lines and lines starting with '#', takes a
// first line that is not two numbers as the column titles, accepts spaces around the numbers,
// "\r\n" line ends and a leading '+', and raises EZEFRIroveError naming the line of anything
// else ("line 7: expected two numbers separated by a comma: ...").
//
// The stream functions read from the stream's position to its end and write at its
// position. The file-name forms raise EZEFRIroveError with the file name before the reason;
// a file that cannot be opened or created raises the stream's EFOpenError or EFCreateError.
// Spans of different lengths raise EZEFRIroveError and write nothing.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "ZEF_rirove.h"
#include "rtl/streams.h"

namespace zef {

// ---- 1. TSeriesColumns --------------------------------------------------------------------

// Points read from a file: row i is (xs[i], ys[i]).
struct TSeriesColumns {
  std::vector<double> xs;
  std::vector<double> ys;
};

// ---- 2. .npy ------------------------------------------------------------------------------

void WriteSeriesNpy(TStream& Dest, std::span<const double> xs, std::span<const double> ys);
TSeriesColumns ReadSeriesNpy(TStream& Source);
void SaveSeriesNpy(const std::string& FileName, std::span<const double> xs,
                   std::span<const double> ys);
TSeriesColumns LoadSeriesNpy(const std::string& FileName);

// ---- 3. CSV -------------------------------------------------------------------------------

void WriteSeriesCsv(TStream& Dest, std::span<const double> xs, std::span<const double> ys);
TSeriesColumns ReadSeriesCsv(TStream& Source);
void SaveSeriesCsv(const std::string& FileName, std::span<const double> xs,
                   std::span<const double> ys);
TSeriesColumns LoadSeriesCsv(const std::string& FileName);

} // namespace zef
