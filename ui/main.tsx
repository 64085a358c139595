import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./theme/theme.css";

function Placeholder() {
  return <main>Kestrix</main>;
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <Placeholder />
  </StrictMode>,
);
