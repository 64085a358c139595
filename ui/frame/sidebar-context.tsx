import { createContext, useContext, useState, type Dispatch, type ReactNode, type SetStateAction } from "react";

export interface SidebarState {
  open: boolean;
  setOpen: Dispatch<SetStateAction<boolean>>;
  animate: boolean;
}

const SidebarContext = createContext<SidebarState | undefined>(undefined);

export function useSidebar(): SidebarState {
  const state = useContext(SidebarContext);
  if (state === undefined) throw new Error("useSidebar must be used within a SidebarProvider");
  return state;
}

export interface SidebarProviderProps {
  open?: boolean;
  setOpen?: Dispatch<SetStateAction<boolean>>;
  /** When false the desktop sidebar stays wide and link labels stay visible. */
  animate?: boolean;
  children?: ReactNode;
}

/** Holds the sidebar state; an `open` or `setOpen` not given falls back to its own state. */
export function SidebarProvider({ open: openProp, setOpen: setOpenProp, animate = true, children }: SidebarProviderProps) {
  const [ownOpen, setOwnOpen] = useState(false);
  const state: SidebarState = {
    open: openProp ?? ownOpen,
    setOpen: setOpenProp ?? setOwnOpen,
    animate,
  };
  return <SidebarContext.Provider value={state}>{children}</SidebarContext.Provider>;
}

/** Hands the three settings to a `SidebarProvider`. */
export function Sidebar(props: SidebarProviderProps) {
  return <SidebarProvider {...props} />;
}
