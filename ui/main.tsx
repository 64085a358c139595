import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppFrame } from "./frame";
import "./theme/theme.css";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <AppFrame />
  </StrictMode>,
);
