// The CSV reader the tests read exports with, as a spreadsheet would: RFC 4180 quoting, CRLF
// line ends. Kept here so that every test resolves it from e2e's own packages.
export { parse as parseCsv } from 'csv-parse/sync';
