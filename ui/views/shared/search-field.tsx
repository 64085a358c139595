import { Search } from "lucide-react";
import { Input } from "../../kit";

interface SearchFieldProps {
  placeholder: string;
  value: string;
  onChange: (value: string) => void;
}

/** A page's search box: the glyph inside the field at the left, the text starting after it. */
export function SearchField({ placeholder, value, onChange }: SearchFieldProps) {
  return (
    <div className="relative max-w-md">
      <Search
        className="pointer-events-none absolute left-3 top-1/2 z-10 size-5 -translate-y-1/2 text-text-muted"
        aria-hidden="true"
      />
      <Input
        type="text"
        aria-label={placeholder}
        placeholder={placeholder}
        value={value}
        onChange={(event) => onChange(event.target.value)}
        className="pl-10"
      />
    </div>
  );
}
